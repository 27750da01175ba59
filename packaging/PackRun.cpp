#include "PackRun.h"

#include "SfxSettings.h"

namespace packaging {

PackOutcome packCustomList(zipmaster::TZipMaster& zm, const maps::MapIntake& lists, const std::string& archive,
                           const std::string& installPath)
{
    zm.SetAddCompLevel(9);
    zm.SetAddOptions({zipmaster::AddDirNames});
    zm.SetZipFileName(archive);
    zm.SetRootDir(installPath);
    // The custom list itself, not a display of it, so that names keep their bytes.
    zm.FSpecArgs().assign(lists.custom.begin(), lists.custom.end());
    zm.Add();

    PackOutcome outcome;
    outcome.packed = zm.ExecResult();
    for (const zipmaster::TZipMaster::AddMessage& m : zm.AddMessages()) {
        if (m.error == 0) continue;
        PackProblem& p = outcome.problems.emplace_back(PackProblem{m.text, m.line, {}});
        if (!m.line.empty() && lists.custom.contains(m.line)) p.why = lists.whyListed(m.line);
    }
    return outcome;
}

int convertToProgram(zipmaster::TZipMaster& zm, const platform::IniFile& ini, const std::string& appDir)
{
    assignSfxValues(zm, ini, appDir);
    return zm.BuildSFX();
}

} // namespace packaging
