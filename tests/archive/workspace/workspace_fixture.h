// The fixture of the workspace tests: a private temporary root (TMPDIR points into a fresh
// folder, so the instance folders of a test are its own), the settings' defaults, the codec
// tables, the picture list with the archive hooks, and a fake Port for prompts and posts.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_level.h"
#include "archive/archive_test_util.h"
#include "archive/password_prompt.h"
#include "archive/workspace.h"
#include "base/port.h"
#include "browse/picture_list.h"
#include "image/codec_table.h"
#include "platform/paths.h"
#include "settings/options.h"
#include "support/fake_port.h"

namespace glanc::test {

inline std::string WorkspaceFixture(const std::string& name) {
  return std::string(GLANC_TEST_DATA) + "/workspace/" + name;
}

class WorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("TMPDIR");
    oldTmp = old ? old : "";
    hadTmp = old != nullptr;
    setenv("TMPDIR", tmp.path().c_str(), 1);
    CreateOptions();
    CreateCodecTables(true);
    FinishCodecTables();
    UsePort(&fake);
    PictureList& l = ThePictureList();
    Create(l);
    l.archives = &levels;
    Sort(l, kSortByName, true);
  }
  void TearDown() override {
    Clear(ThePictureList());
    ThePictureList().archives = nullptr;
    ReleaseWorkspace(TheWorkspace());
    TheWorkspace().passwordDialog = nullptr;
    UsePort(nullptr);
    if (hadTmp)
      setenv("TMPDIR", oldTmp.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

  PictureList& list() { return ThePictureList(); }
  std::string Root() const { return TempRootPath(); }

  // Puts the archive (copied into the test's folder as name) on the list's root as its one
  // row and enters it, as the navigation would.
  bool EnterArchive(const std::string& source, const std::string& name) {
    fs::create_directories(tmp / "pics");
    fs::copy_file(source, fs::path(tmp / "pics") / name, fs::copy_options::overwrite_existing);
    return EnterRowNamed(name);
  }
  bool EnterArchiveBytes(const std::string& bytes, const std::string& name) {
    fs::create_directories(tmp / "pics");
    WriteFile((fs::path(tmp / "pics") / name).string(), bytes);
    return EnterRowNamed(name);
  }
  bool EnterRowNamed(const std::string& name) {
    PictureList& l = list();
    l.folderPath = tmp / "pics";
    int32_t row = -1;
    for (int32_t i = 0; i < l.root.ContainerCount(); i++)
      if (l.root.containers[size_t(i)]->name == name) row = i;
    if (row < 0) {
      auto entry = MakeContainerEntry(name, name, kArchiveContainer);
      l.root.containers.push_back(std::move(entry));
      row = l.root.ContainerCount() - 1;
    }
    return SelectRow(l, kFolderComboLevel, row);
  }

  // The rows of a level as "D name", "A name", "P name".
  static std::vector<std::string> Rows(const ListLevel& level) {
    std::vector<std::string> rows;
    for (int32_t i = 0; i < level.ContainerCount(); i++)
      rows.push_back(std::string(level.IsFolderRow(i) ? "D " : "A ") +
                     std::string(level.containers[size_t(i)]->name));
    for (const auto& p : level.pictures) rows.push_back("P " + std::string(p->name));
    return rows;
  }

  // The picture of the current level named name; -1 when none.
  int32_t PictureIndex(const std::string& name) const {
    const ListLevel& level = *ThePictureList().currentLevel;
    for (int32_t i = 0; i < level.PictureCount(); i++)
      if (level.pictures[size_t(i)]->name == name) return i;
    return -1;
  }

  std::string InstanceFolder() {
    std::lock_guard<std::mutex> hold(TheWorkspace().lock);
    return TheWorkspace().tempFolder;
  }

  // Answers the members' password prompts with ask from now on.
  void AnswerPasswords(std::function<PasswordAnswer(std::string_view, std::string&)> ask) {
    passwords.ask = std::move(ask);
    TheWorkspace().passwordDialog = &passwords;
  }
  struct ScriptedPasswords final : MemberPasswordDialog {
    std::function<PasswordAnswer(std::string_view, std::string&)> ask;
    PasswordAnswer Ask(std::string_view member, std::string& password) override {
      return ask(member, password);
    }
  };

  TempFolder tmp;
  FakePort fake;
  WorkspaceLevels levels{TheWorkspace()};
  ScriptedPasswords passwords;
  std::string oldTmp;
  bool hadTmp = false;
};

}  // namespace glanc::test
