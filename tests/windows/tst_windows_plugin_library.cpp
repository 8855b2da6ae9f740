// SPDX-License-Identifier: GPL-3.0-or-later
// The plugin loader on Windows, with plugins built by MinGW: a folder name
// outside the ANSI code page, a path far past MAX_PATH, a plugin whose own
// DLLs sit beside it, and the reasons the system gives for a failed load.
#include "check.h"
#include "windows_folders.h"

#include "plugin_library.h"

#include <brx_plugin.h>

using rivelta::PluginLibrary;
using namespace wincheck;

namespace {

// Loads real plugin DLLs through PluginLibrary and compares what comes back with tables of
// expected results. Main makes the work folder, then cases() copies plugins from the plugins
// folder into one subfolder per situation while it builds its tables, so those copies exist before
// the first case runs. Each table row becomes a case that calls checkLoads or checkRefused. Some
// rows and cases reuse a folder filled by an earlier row, so the order of the rows matters.
const std::wstring kProgram = programFolder();
// Globals in one file are initialised from top to bottom, so kProgram has to stay above this line,
// and kWork above kNonAnsiFolder. kProgram already ends in a backslash.
const std::wstring kPlugins = kProgram + L"plugins\\";
const std::wstring kWork = kProgram + L"work\\";

// "Плагины": no ANSI code page of the Latin-script locales holds it.
const std::wstring kNonAnsiFolder = kWork + L"\u041f\u043b\u0430\u0433\u0438\u043d\u044b";

// Each round adds 41 characters, a backslash and a 40-character name, so the result has 300 to 340
// unless kWork itself is longer. From a start of 50 characters, seven rounds give 337. Each single
// name stays short, as Windows limits those separately.
std::wstring deepFolder()
{
    std::wstring folder = kWork + L"deep";
    while (folder.size() < 300)
        folder += L"\\a_folder_name_of_forty_characters_______";
    return folder;
}

// Copies the plugin's files into the folder; the plugin's path there.
std::wstring placed(const std::wstring &folder, std::initializer_list<const wchar_t *> files)
{
    for (const wchar_t *file : files)
        CHECK_MSG(copyInto(kPlugins + file, folder), "copying into the test folder");
    // The first name listed is the one to load, so the plugin goes before its DLLs and the list
    // must not be empty.
    return folder + L"\\" + *files.begin();
}

struct Loads
{
    std::string name;
    std::wstring path;
    // What BRX_getname must return once the plugin is loaded.
    std::string pluginName;
};

void checkLoads(const Loads &c)
{
    // Not the plugin's folder: its DLLs must be found without the current folder.
    SetCurrentDirectoryW(kWork.c_str());
    PluginLibrary library;
    const bool loaded = library.load(c.path);
    CHECK_MSG(loaded, library.errorString());
    CHECK(library.errorString().empty());
    if (!loaded)
        return;
    const auto getname = reinterpret_cast<BRX_getname_fn>(library.symbol("BRX_getname"));
    // The null test comes first so that a missing export fails the check instead of crashing the
    // program.
    CHECK(getname && std::string(getname()) == c.pluginName);
    CHECK(library.symbol("BRX_getnch") != nullptr);
    CHECK(!library.exportsNonFunction("BRX_getnch"));
    CHECK(!library.exportsNonFunction("BRX_datain"));
    library.unload();
    CHECK(!library.isLoaded());
    // After unloading, a lookup must give null and not an address inside a module that is gone.
    CHECK(library.symbol("BRX_getnch") == nullptr);
}

struct Refused
{
    std::string name;
    std::wstring path;
    std::string reason; // part of errorString()
};

// Only part of the message is compared, because the system's wording depends on its language while
// the error number does not.
void checkRefused(const Refused &c)
{
    SetCurrentDirectoryW(kWork.c_str());
    PluginLibrary library;
    CHECK(!library.load(c.path));
    CHECK(!library.isLoaded());
    CHECK_MSG(library.errorString().find(c.reason) != std::string::npos, library.errorString());
}

std::vector<Case> cases()
{
    std::vector<Case> all;
    const std::string example = "Example console rig";
    // Rows are evaluated in order. The relative path works because the first row has filled
    // "plain" and checkLoads makes kWork the current folder.
    const std::vector<Loads> loads = {
        {"plain folder", placed(kWork + L"plain", {L"BRX_Example.dll"}), example},
        {"folder outside the ANSI code page", placed(kNonAnsiFolder, {L"BRX_Example.dll"}), example},
        {"path of 300 characters and more", placed(deepFolder(), {L"BRX_Example.dll"}), example},
        {"forward slashes", placed(kWork + L"slashes", {L"BRX_Example.dll"}), example},
        {"relative to the current folder", L"plain\\BRX_Example.dll", example},
        {"helper DLL beside it", placed(kWork + L"helper", {L"BRX_NeedsHelper.dll", L"brx_helper.dll"}), "Recorder"},
        {"compiler run-time DLLs beside it",
         placed(kWork + L"runtime",
                {L"BRX_SharedRuntime.dll", L"libstdc++-6.dll", L"libgcc_s_seh-1.dll", L"libwinpthread-1.dll"}),
         "Recorder"},
    };
    // Taken by copy because the path may be rewritten below while the table is const.
    for (Loads c : loads) {
        if (c.name == "forward slashes")
            for (wchar_t &ch : c.path)
                ch = ch == L'\\' ? L'/' : ch;
        // The lambda keeps its own copy of the row, since c ends with this round and the case runs
        // later.
        all.push_back({"loads: " + c.name, [c] { checkLoads(c); }});
    }

    // "nohelper" must stay apart from "helper": the same plugin loads there only because
    // brx_helper.dll was copied too.
    const std::vector<Refused> refused = {
        {"a text file", placed(kWork + L"broken", {L"BRX_Broken.dll"}), "(error 193)"},
        {"its helper DLL missing", placed(kWork + L"nohelper", {L"BRX_NeedsHelper.dll"}), "(error 126)"},
        {"no such file", kWork + L"BRX_Missing.dll", "(error 2)"},
        {"a folder", kWork + L"plain", "not a regular file"},
        {"an empty path", L"", "not a regular file"},
    };
    for (const Refused &c : refused)
        all.push_back({"refused: " + c.name, [c] { checkRefused(c); }});

    all.push_back({"the system's words come before the number", [] {
                       PluginLibrary library;
                       CHECK(!library.load(kWork + L"broken\\BRX_Broken.dll"));
                       const std::string &why = library.errorString();
                       CHECK_MSG(why.size() > std::string(" (error 193)").size() && why.find("(error 193)") > 0, why);
                       // A system message can hold the insert mark %1, which must not reach the
                       // user unfilled.
                       CHECK_MSG(why.find("%1") == std::string::npos, why);
                   }});
    all.push_back({"an entry point exported as data", [] {
                       PluginLibrary library;
                       CHECK(library.load(placed(kWork + L"data", {L"BRX_DataGetnch.dll"})));
                       CHECK(library.exportsNonFunction("BRX_getnch"));
                       CHECK(!library.exportsNonFunction("BRX_getname"));
                       // A name that is not exported at all must give false, so true is kept for
                       // exports that exist but are not functions.
                       CHECK(!library.exportsNonFunction("BRX_NoSuchExport"));
                       library.unload();
                   }});
    return all;
}

} // namespace

int main()
{
    // Without these modes a failed load could open a message box and hold up an unattended run.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    CHECK(makeFolders(kWork));
    return runCases("plugin library", cases());
}
