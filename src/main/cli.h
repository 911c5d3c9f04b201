// The commands of the glanc command-line tool. Each takes the arguments after its name and
// returns the exit status; messages go to standard error in one line.
#pragma once

#include <cstdio>

namespace glanc::cli {

int Scan(int argc, char** argv);
int List(int argc, char** argv);
int Extract(int argc, char** argv);
int Info(int argc, char** argv);
int Convert(int argc, char** argv);
int Batch(int argc, char** argv);
int Dups(int argc, char** argv);
int PrintPdf(int argc, char** argv);
int Plugins(int argc, char** argv);
int Desktop(int argc, char** argv);
int Thumb(int argc, char** argv);
int Acquire(int argc, char** argv);

// The operations of convert, for the help texts.
void PrintConvertOperations(FILE* out);
// The options of batch, with the operations, for the help texts.
void PrintBatchOptions(FILE* out);

}  // namespace glanc::cli
