/*
 * Gives a test its own application directory and turns widget contents into string lists that are
 * easy to compare. The constructor moves the working directory and the destructor moves it back
 * before the temporary directory is removed.
 */
#include "AppFixture.h"

#include "platform/Paths.h"

#include <QListWidget>
#include <QPlainTextEdit>

#include <stdexcept>
#include <unistd.h>

AppDir::AppDir() : m_previous(platform::currentDirectory())
{
    if (::chdir(m_temp.path().c_str()) != 0) throw std::runtime_error("cannot enter " + m_temp.path());
    // Read back from the system, since it can differ from the temporary path where that holds
    // symbolic links.
    m_path = platform::currentDirectory();
}

AppDir::~AppDir()
{
    // Reported, not thrown, as a destructor must not throw.
    if (::chdir(m_previous.c_str()) != 0) ADD_FAILURE() << "cannot return to " << m_previous;
}

void AppDir::writeStockLists() const
{
    write("skys.txt", "sky1\r\n");
    write("sounds.txt", "world/wind.wav\r\n");
    write("textures.txt", "stock/wall.tga\r\n");
}

QStringList AppTest::addMapAnew(const std::string& path)
{
    form->MMFileClearClick();
    // Queued before the click, which takes it as the chosen file.
    prompts.files.push_back(path);
    form->MMFileOpenMapClick();
    return linesOf(form->Custom);
}

QStringList linesOf(const QPlainTextEdit* box)
{
    const QString text = box->toPlainText();
    // Splitting an empty text would give one empty line, not none.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

QStringList itemsOf(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

QStringList qlist(const std::vector<std::string>& lines)
{
    QStringList out;
    for (const std::string& line : lines) out << QString::fromStdString(line);
    return out;
}
