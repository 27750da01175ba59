#pragma once
// "Release Notes...": the notes of the maps in the list, filled as
// 'trovelin-cli readme' fills them, with the fields only the mapper can
// write. Each edit shows at once in the notes; OK keeps the fields for
// "Pack Notes" and remembers author and contact in [Readme].
#include "readme/ReleaseNotes.h"

#include <QDialog>
#include <QSize>

#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace maps {
class MapIntake;
}

class TReleaseNotesDialog : public QDialog {
    Q_OBJECT
public:
    // Shows the notes of intake's maps (read once, here) with fields.
    TReleaseNotesDialog(QWidget* parent, maps::MapIntake& intake, const readme::FreeFields& fields);

    QLineEdit *EditAuthor, *EditContact;
    QPlainTextEdit *EditDescription, *EditCredits, *EditBugs, *EditPermissions;
    // The filled notes, read-only.
    QPlainTextEdit* Notes;
    QPushButton *BtnOK, *BtnCancel;

    // The free fields as they are typed now.
    readme::FreeFields fields() const;

public slots:
    // Fills the notes anew from the fields.
    void FieldsChange();

protected:
    void showEvent(QShowEvent* event) override;

private:
    maps::MapIntake& m_intake;
    std::vector<readme::MapFacts> m_facts;
    QSize m_preferred;
};
