#pragma once
// "SFX Options": edits the six [SFX] settings that shape a self-extracting
// archive. It reads and writes the settings file only; "Extract to ZIP..."
// applies them. OK writes all six, Cancel nothing.
#include "platform/Prompts.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TSFXForm : public QDialog {
    Q_OBJECT
public:
    // appDir: where trovelin.ini and the two stock icons lie.
    TSFXForm(QWidget* owner, std::string appDir);

    QLabel* Label1;
    QLineEdit* EditCaption;
    QGroupBox* GroupBox4;
    QLineEdit* EditPop;
    QLabel* Label2;
    QRadioButton *RBOk, *RBOkCancel, *RBYesNo;
    QGroupBox* GroupBox5;
    QLineEdit* EditCommand;
    QPlainTextEdit* Memo1;
    QGroupBox* GroupBox2;
    QRadioButton *RBConfirm, *RBAlways, *RBNever;
    QGroupBox* GroupBox3;
    QRadioButton *RBTrovelin, *RBSfx, *RBCustom;
    QPushButton* BtnCustom;
    QFrame* Panel1;
    QLabel* ImgIcon;
    QLabel* Label3;
    QPushButton *BtnCancel, *BtnOK;
    platform::FileDialogRequest OpenDialog;

    // The icon file chosen under "Other"; empty when none is.
    const std::string& customIconPath() const { return m_customIcon; }
    // Whether the preview holds a picture that was loaded from a file.
    bool previewLoaded() const { return m_previewLoaded; }

public slots:
    void FormCreate();
    void BtnOKClick();
    void BtnCancelClick();
    void RBTrovelinClick();
    void RBSfxClick();
    void RBCustomClick();
    void BtnCustomClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The steps of the constructor: the group boxes, the layout, the handlers.
    void buildMessageBox();
    void buildCommandBox();
    void buildOverwriteBox();
    void buildIconBox();
    void layOut();
    void connectHandlers();
    // Selects the button as the program does: its click handler runs when it
    // was not selected before, and an error there reaches the caller.
    void select(QRadioButton* button, void (TSFXForm::*handler)());
    void connectClick(QRadioButton* button, void (TSFXForm::*handler)());
    void loadPreview(const std::string& path);
    void showPreview(const std::vector<uint8_t>& iconFile);
    std::string settingsFile() const;

    std::string m_appDir;
    std::string m_customIcon;
    bool m_previewLoaded = false;
    bool m_selecting = false;
};
