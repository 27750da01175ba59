#pragma once
// "SFX Options": edits the six [SFX] settings that shape a self-extracting
// archive. It reads and writes the settings file only; "Extract to ZIP..."
// applies them. OK writes all six, Cancel nothing.
//
// The controls' ids by their names: macros for windres, the class's own
// constants for C++ (see Progress.h). OK and Cancel are IDOK and IDCANCEL:
// Enter in a field and Escape.
#ifdef RC_INVOKED
#define EditCaption 3001
#define GroupBox4 3002
#define EditPop 3003
#define RBOk 3004
#define RBOkCancel 3005
#define RBYesNo 3006
#define GroupBox5 3007
#define EditCommand 3008
#define Memo1 3009
#define GroupBox2 3010
#define RBConfirm 3011
#define RBAlways 3012
#define RBNever 3013
#define GroupBox3 3014
#define RBTrovelin 3015
#define RBSfx 3016
#define RBCustom 3017
#define BtnCustom 3018
#define Panel1 3019
#define ImgIcon 3020
#define Label3 3021
#define BtnOK IDOK
#define BtnCancel IDCANCEL
#else
#include "app/win/Dialog.h"
#include "platform/Prompts.h"

#include <cstdint>
#include <string>
#include <vector>

class TSFXForm : public win::Dialog {
public:
    enum Control : int {
        EditCaption = 3001,
        GroupBox4,
        EditPop,
        RBOk,
        RBOkCancel,
        RBYesNo,
        GroupBox5,
        EditCommand,
        Memo1,
        GroupBox2,
        RBConfirm,
        RBAlways,
        RBNever,
        GroupBox3,
        RBTrovelin,
        RBSfx,
        RBCustom,
        BtnCustom,
        Panel1,
        ImgIcon,
        Label3,
        BtnOK = IDOK,
        BtnCancel = IDCANCEL,
    };

    // appDir: where trovelin.ini and the two stock icons lie.
    explicit TSFXForm(std::string appDir);
    ~TSFXForm() override;

    platform::FileDialogRequest OpenDialog;

    // The icon file chosen under "Other"; empty when none is.
    const std::string& customIconPath() const { return m_customIcon; }
    // Whether the preview holds a picture that was loaded from a file.
    bool previewLoaded() const { return m_preview != nullptr; }

    void FormCreate();
    void BtnOKClick();
    void BtnCancelClick();
    void RBTrovelinClick();
    void RBSfxClick();
    void RBCustomClick();
    void BtnCustomClick();

protected:
    bool onInit() override;
    bool onCommand(int id, int code) override;
    INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void select(int button, void (TSFXForm::*handler)());
    void loadPreview(const std::string& path);
    void showPreview(const std::vector<uint8_t>& iconFile);
    void showImage(bool shown);

    std::string m_appDir;
    std::string m_customIcon;
    HICON m_preview = nullptr;
    int m_iconChoice = 0; // the radio button of the icon chosen
};
#endif
