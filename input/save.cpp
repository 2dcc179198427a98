// Saving: texts and screens go to new, time-stamped files in the save
// folder.
#include <cmath>
#include <filesystem>
#include <string>

#include "core/chain.h"
#include "core/tabs.h"
#include "input/input.h"
#include "platform/platform.h"
#include "render/render.h"

std::string LASTSAVEFILE;
std::string PROGRAMSAVEPATH;

std::string FUNC_RESOLVEDSAVEPATH(const std::string& PATH) {
    if (!PATH.empty() && PATH[0] == '/') return PATH;
    const std::string HERE = GetCurrentDirectoryText();
    if (HERE.empty()) return PATH;
    // The folders' names are joined as written: "bin/../save/" is the save
    // folder beside bin. A path that ends in a separator keeps it, one that
    // does not stays without (its last name then begins the files' names).
    return (std::filesystem::path(HERE) / PATH).lexically_normal().string();
}

std::string FUNC_SAVEFILENAME(const std::string& KIND, int32_t TAB, const std::string& FOLDER) {
    double SECONDS = std::floor(GetDaySeconds());
    if (SECONDS < 0) SECONDS = 0;
    if (SECONDS > 86399) SECONDS = 86399;
    const std::string STEM = FOLDER + KIND + "Tab_" + std::to_string(TAB) + "-" + GetDateText() + "-" +
                             std::to_string(static_cast<int32_t>(SECONDS));
    std::string NAME = STEM + ".txt";
    // A save in the same second as an earlier one of the same tab gets a
    // name of its own instead of replacing that file.
    for (int32_t K = 2; FileExists(NAME) || DirectoryExists(NAME); ++K) NAME = STEM + "-" + std::to_string(K) + ".txt";
    return NAME;
}

std::string SAVEFAILURE;

void SUB_GENERICSAVE(const std::string& TEXT, const std::string& KIND, int32_t TAB, const std::string& FOLDER) {
    LASTSAVEFILE.clear();
    SAVEFAILURE.clear();
    // The platform reports each failure itself; its reason is kept for the
    // status message.
    ClearFileError();
    if (!FOLDER.empty() && !DirectoryExists(FOLDER) && !MakeDirectory(FOLDER)) {
        SAVEFAILURE = GetFileErrorText();
        return;
    }
    const std::string NAME = FUNC_SAVEFILENAME(KIND, TAB, FOLDER);
    if (WriteNewFile(NAME, {TEXT, CR + LF})) {
        LASTSAVEFILE = NAME;
        return;
    }
    SAVEFAILURE = GetFileErrorText();
}

void SUB_SAVEREPORT() {
    if (!SAVEFAILURE.empty() || LASTSAVEFILE.empty()) {
        STATUSMESSAGE = "Save failed: " + SAVEFAILURE;
        return;
    }
    // In the program's own save folder the name alone says where it is.
    const bool HOME = !PROGRAMSAVEPATH.empty() && LASTSAVEFILE.starts_with(PROGRAMSAVEPATH) &&
                      LASTSAVEFILE.find('/', PROGRAMSAVEPATH.size()) == std::string::npos;
    STATUSMESSAGE = "Saved " + (HOME ? LASTSAVEFILE.substr(PROGRAMSAVEPATH.size()) : LASTSAVEFILE);
}

void SUB_SAVETAB() {
    const std::string TEXT = FUNC_WHOLETEXT();
    SUB_GENERICSAVE(TEXT);
    if (SAVEFAILURE.empty() && TABFILES.find(TABACTIVE) == TABFILES.end()) SUB_NOTETABSAVED(TABACTIVE, TEXT);
    SUB_SAVEREPORT();
}

void SUB_SAVEKEY() {
    if (TABFILES.find(TABACTIVE) != TABFILES.end())
        SUB_WRITETAB(std::string(), false);
    else
        SUB_SAVETAB();
}

void SUB_SAVESCREEN() {
    SUB_SCREENBUFFRESET(SCREENBUFFER);
    SUB_PRINTEVERYTHING();
    SUB_GENERICSAVE(FUNC_SCREENBUFFPROJ(SCREENBUFFER, CR + LF));
}
