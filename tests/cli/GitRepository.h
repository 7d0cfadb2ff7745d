// A fresh git repository per test, and scripts run in it as a user would run them.
#pragma once

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vesk::test {

#ifndef _WIN32

// A path quoted for the shell.
std::string Quoted(const std::filesystem::path& path);

struct TScriptRun {
    int Status;
    std::string Out;
    std::string Err;
};

// The lines of the README's "Version control" section, indented as commands, that begin with
// prefix ("git config", "*."): the recipes as users copy them.
std::vector<std::string> ReadmeRecipe(const std::string& prefix);

class GitRepositoryTest : public ::testing::Test {
protected:
    // Skips the test where git is missing; makes the repository.
    void SetUp() override;

    // Runs a bash script in the repository with the build's veskdfm first on the PATH, none of
    // this machine's or user's git configuration, a fixed author and the C.UTF-8 locale;
    // input, when given, is its standard input.
    TScriptRun Run(const std::string& script, const std::string& input = {});
    int Git(const std::string& args) { return Run("git " + args).Status; }
    // The README's .gitattributes lines and git config commands, the merge driver taken
    // from the source tree.
    void UseReadmeRecipes();

    TTempDir Dir;
    const std::filesystem::path Repo = Dir / "repo";
    const std::filesystem::path Veskdfm = VESK_VESKDFM;
    const std::filesystem::path Contrib = std::filesystem::path(VESK_SOURCE_DIR) / "contrib";
};

#endif

} // namespace vesk::test
