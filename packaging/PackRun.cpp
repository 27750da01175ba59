#include "PackRun.h"

#include "SfxSettings.h"

#include "maps/ScratchFolder.h"
#include "maps/Utf8Path.h"
#include "platform/Error.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace packaging {

namespace {

// Keeps, while it lives, the last message the component gives of its own:
// the library's messages are recorded among the AddMessages before the
// event is raised, its own are not. The callers' handler still gets each.
class OwnMessages {
public:
    explicit OwnMessages(zipmaster::TZipMaster& zm) : m_zm(zm), m_callers(zm.OnMessage)
    {
        // The handler captures this, so the object must stay where it is, which is why copying is
        // deleted, and must put the callers' handler back before it goes.
        m_zm.OnMessage = [this](zipmaster::TZipMaster* sender, int32_t code, const std::string& text) {
            const size_t recorded = m_zm.AddMessages().size();
            // An unchanged count means that nothing was recorded for this message, so it is the
            // component's own.
            if (recorded == m_seen) last = text;
            m_seen = recorded;
            if (m_callers) m_callers(sender, code, text);
        };
    }
    ~OwnMessages() { m_zm.OnMessage = m_callers; }
    OwnMessages(const OwnMessages&) = delete;
    OwnMessages& operator=(const OwnMessages&) = delete;

    std::string last;

private:
    zipmaster::TZipMaster& m_zm;
    zipmaster::TMessageEvent m_callers;
    size_t m_seen = 0;
};

// Runs Add on zm as set up and gathers what the library said; lists, when
// given, tells why each line about a file was listed.
PackOutcome addSpecs(zipmaster::TZipMaster& zm, const maps::MapIntake* lists)
{
    PackOutcome outcome;
    {
        OwnMessages own(zm);
        zm.Add();
        outcome.componentMessage = own.last;
    }
    outcome.packed = zm.ExecResult();
    for (const zipmaster::TZipMaster::AddMessage& m : zm.AddMessages()) {
        if (m.error == 0) continue;
        PackProblem& p = outcome.problems.emplace_back(PackProblem{m.error, m.text, m.line, {}});
        if (lists && !m.line.empty() && lists->custom.contains(m.line)) p.why = lists->whyListed(m.line);
    }
    return outcome;
}

} // namespace

void setUpForPacking(zipmaster::TZipMaster& zm)
{
    using namespace zipmaster;
    zm.SetVerbose(false);
    zm.SetTrace(false);
    zm.SetAddCompLevel(9);
    zm.SetAddOptions({AddDirNames});
    zm.SetExtrOptions({});
    zm.SetSFXPath("ZipSFX.bin");
    zm.SetSFXOverWriteMode(OvrConfirm);
    zm.SetSFXCaption(DefaultSfxCaption);
    zm.SetKeepFreeOnDisk1(0);
    zm.SetVersionInfo("1.60 N");
    // Packed again they would only grow: kept as they are.
    zm.SetAddStoreSuffixes({assGIF, assPNG, assZ, assZIP, assZOO, assARC, assLZH, assARJ, assTAZ, assTGZ, assLHA,
                            assRAR, assACE, assCAB, assGZ, assGZIP, assJAR});
}

PackOutcome packCustomList(zipmaster::TZipMaster& zm, const maps::MapIntake& lists, const std::string& archive,
                           const std::string& installPath, bool replace)
{
    zm.SetZipFileName(archive);
    // Files of earlier tries would stay in an updated archive.
    zm.SetFreshArchive(replace);
    zm.SetRootDir(installPath);
    // A map's names are names: "*" in one must not pack a whole folder.
    zm.SetLiteralSpecs(true);
    // The custom list itself, not a display of it, so that names keep their
    // bytes; the lines left out stay home.
    zm.FSpecArgs() = lists.packedEntries();
    return addSpecs(zm, &lists);
}

PackOutcome packGeneratedFile(zipmaster::TZipMaster& zm, const std::string& archive, const std::string& entry,
                              const std::string& bytes)
{
    namespace fs = std::filesystem;
    std::optional<maps::ScratchFolder> scratch;
    try {
        scratch.emplace("trovelin-pack");
    } catch (const fs::filesystem_error& e) {
        throw platform::Error("Cannot make a temporary folder for " + entry + ": " + e.code().message());
    }
    const fs::path& root = scratch->path();
    const fs::path file = root / maps::utf8Path(entry).relative_path();
    std::error_code made;
    fs::create_directories(file.parent_path(), made);
    std::ofstream out(file, std::ios::binary);
    if (made || !out.write(bytes.data(), std::streamsize(bytes.size())) || (out.close(), !out))
        throw platform::Error("Cannot write " + entry + " to " + maps::utf8Name(root) + ": " + std::strerror(errno));

    zm.SetZipFileName(archive);
    zm.SetFreshArchive(false); // the run's own files stay
    zm.SetRootDir(maps::utf8Name(root));
    zm.SetLiteralSpecs(true);
    zm.FSpecArgs().assign({entry});
    return addSpecs(zm, nullptr);
}

std::string notWrittenText(const PackOutcome& outcome, const std::string& archive)
{
    // Archive messages are joined by line breaks, while each file line starts with one because it
    // follows a heading.
    std::string archiveLines, fileLines;
    for (const PackProblem& p : outcome.problems) {
        if (p.entry.empty()) archiveLines += (archiveLines.empty() ? "" : "\n") + p.text;
        else fileLines += "\n" + p.text + (p.why.empty() ? "" : " (" + p.why + ")");
    }
    if (!archiveLines.empty())
        return fileLines.empty() ? archiveLines
                                 : archiveLines + "\n\nThese files could not be packed either:" + fileLines;
    if (!fileLines.empty()) return "No archive was written: none of the listed files could be packed:" + fileLines;
    return "No archive was written: " + archive;
}

std::string writtenText(const std::string& file, size_t files, uint64_t bytes)
{
    return "Wrote " + file + ": " + filesText(files, bytes);
}

std::string filesText(size_t files, uint64_t bytes)
{
    return std::to_string(files) + (files == 1 ? " file, " : " files, ") + sizeText(bytes);
}

std::string sizeText(uint64_t bytes)
{
    if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    const char* const units[] = {"KB", "MB", "GB", "TB"};
    long double value = (long double)bytes / 1024;
    size_t unit = 0;
    // Tests the rounded value, not the exact one: 1048575 bytes are 1023.999 KB, which would print
    // as 1024.0 KB, so they become 1.0 MB. TB is the last unit and may go beyond 1024.
    while (unit + 1 < std::size(units) && std::llround(value * 10) >= 10240) {
        value /= 1024;
        ++unit;
    }
    // Working in whole tenths keeps the digits consistent: 1536 bytes give 15, printed as "1.5
    // KB".
    const long long tenths = std::llround(value * 10);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + units[unit];
}

int convertToProgram(zipmaster::TZipMaster& zm, const platform::IniFile& ini, const std::string& appDir)
{
    assignSfxValues(zm, ini, appDir);
    return zm.BuildSFX();
}

} // namespace packaging
