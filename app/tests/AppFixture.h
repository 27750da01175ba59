#pragma once
// A throw-away application directory made the working directory, and the
// scripted prompts every window test answers through.
#include "app/Main.h"

#include "platform/ScriptedPrompts.h"
#include "platform/qt/testing/ModalScript.h"
#include "platform/qt/testing/QtPrinters.h"
#include "testkit/Fixtures.h"

#include <QStringList>

#include <gtest/gtest.h>

class QListWidget;
class QPlainTextEdit;

#include <memory>
#include <string>
#include <vector>

class AppDir {
public:
    AppDir();
    ~AppDir();
    AppDir(const AppDir&) = delete;
    AppDir& operator=(const AppDir&) = delete;

    // The directory as the program will read it (the working directory).
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_temp.file(name); }
    void write(const std::string& name, const std::string& bytes) const { testkit::writeFile(file(name), bytes); }
    // skys.txt, sounds.txt and textures.txt, one name each.
    void writeStockLists() const;
    std::string ini() const { return m_path + "/trovelin.ini"; }

private:
    testkit::TempDir m_temp;
    std::string m_previous;
    std::string m_path;
};

class AppTest : public ::testing::Test {
protected:
    platform::ScriptedPrompts prompts;
    platform::PromptsScope useScripted{prompts};
    AppDir app;
    // Steps for the modal windows the test expects; any other modal window
    // fails the test.
    std::unique_ptr<platform::qt::ModalScript> script = std::make_unique<platform::qt::ModalScript>();
    std::unique_ptr<TMainForm> form;

    void makeForm() { form = std::make_unique<TMainForm>(); }
    // "Clear All", then "Open/Add Map..." choosing path: what Custom shows.
    QStringList addMapAnew(const std::string& path);
};

// What a text box and a list box show, line by line.
QStringList linesOf(const QPlainTextEdit* box);
QStringList itemsOf(const QListWidget* list);
QStringList qlist(const std::vector<std::string>& lines);
