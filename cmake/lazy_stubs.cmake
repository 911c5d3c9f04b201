# Writes OUT, the assembly stubs through which glanc reaches the libraries it loads on first
# use: every function of PREFIXES (a list of "prefix=library index" pairs) that the static
# libraries LIBS call gets a stub of its name that jumps through a pointer, which at first
# points at code asking glanc_lazy_resolve (src/main/lazy_libraries.cpp) for the function.
# Run as: cmake -DNM=nm -DLIBS="a.a|b.a" -DPREFIXES="TIFF=0|archive_=1" -DOUT=f.S -P this
string(REPLACE "|" ";" LIBS "${LIBS}")
string(REPLACE "|" ";" PREFIXES "${PREFIXES}")
set(names "")
foreach(lib ${LIBS})
  execute_process(COMMAND ${NM} --undefined-only ${lib} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${lib}")
  endif()
  string(REGEX MATCHALL "U [A-Za-z_][A-Za-z0-9_]*" found "${out}")
  foreach(f ${found})
    string(SUBSTRING "${f}" 2 -1 name)
    list(APPEND names ${name})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)

set(text "/* Made by cmake/lazy_stubs.cmake from the libraries' calls; do not edit. */
  .macro lazy_function name, library
  .text
  .globl \\name
  .type \\name, @function
\\name:
  jmp *.Lslot_\\name(%rip)
.Lresolve_\\name:
  /* The arguments in registers stay as they came: saved around the call. */
  push %rdi
  push %rsi
  push %rdx
  push %rcx
  push %r8
  push %r9
  push %rax
  sub $128, %rsp
  movdqa %xmm0, 0(%rsp)
  movdqa %xmm1, 16(%rsp)
  movdqa %xmm2, 32(%rsp)
  movdqa %xmm3, 48(%rsp)
  movdqa %xmm4, 64(%rsp)
  movdqa %xmm5, 80(%rsp)
  movdqa %xmm6, 96(%rsp)
  movdqa %xmm7, 112(%rsp)
  mov $\\library, %edi
  lea .Lname_\\name(%rip), %rsi
  lea .Lslot_\\name(%rip), %rdx
  call glanc_lazy_resolve@PLT
  mov %rax, %r11
  movdqa 0(%rsp), %xmm0
  movdqa 16(%rsp), %xmm1
  movdqa 32(%rsp), %xmm2
  movdqa 48(%rsp), %xmm3
  movdqa 64(%rsp), %xmm4
  movdqa 80(%rsp), %xmm5
  movdqa 96(%rsp), %xmm6
  movdqa 112(%rsp), %xmm7
  add $128, %rsp
  pop %rax
  pop %r9
  pop %r8
  pop %rcx
  pop %rdx
  pop %rsi
  pop %rdi
  jmp *%r11
  .size \\name, .-\\name
  .data
  .balign 8
.Lslot_\\name:
  .quad .Lresolve_\\name
  .section .rodata
.Lname_\\name:
  .asciz \"\\name\"
  .endm
")
foreach(name ${names})
  foreach(pair ${PREFIXES})
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 prefix)
    list(GET pair 1 index)
    string(FIND "${name}" "${prefix}" at)
    if(at EQUAL 0)
      string(APPEND text "  lazy_function ${name}, ${index}\n")
      break()
    endif()
  endforeach()
endforeach()
string(APPEND text "  .section .note.GNU-stack,\"\",@progbits\n")
file(WRITE ${OUT}.new "${text}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
