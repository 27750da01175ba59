/*
 * Drives a dialog that edits the SFX settings kept in trovelin.ini. FormCreate turns the stored
 * settings into choices and sets the controls by them; BtnOKClick reads the controls back into the
 * same kind of structure and writes it. The icon group needs more care: m_iconChoice, m_customIcon
 * and m_preview have to agree with the radio buttons, whether a change comes from FormCreate
 * through select() or from a click through onCommand. Both ways record the new button first and
 * then run its click handler, which updates the preview and the browse button.
 */
#include "app/win/SFX.h"

#include "packaging/SfxOptions.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

using packaging::SfxIconChoice;

namespace {

// An edit control breaks lines at CR LF only.
std::string withCrLf(std::string_view text)
{
    std::string out;
    for (char c : text) {
        // The text must have bare LF: "a\nb" becomes a, CR, LF, b, but a CR LF already there would
        // come out as CR CR LF.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The picture of an icon file drawn size pixels square: the image of its
// directory nearest that size (the first of the largest below it, else the
// smallest above). None when the file's bytes hold no image Windows can draw.
HICON iconFromFile(const std::vector<uint8_t>& bytes, int size)
{
    const auto u16 = [&](size_t at) { return unsigned(bytes[at] | bytes[at + 1] << 8); };
    // u16 gives an unsigned value, so shifting its upper half by 16 cannot overflow a signed int.
    const auto u32 = [&](size_t at) { return uint32_t(u16(at) | u16(at + 2) << 16); };
    // loadIconFile has checked the header and that the directory is there.
    const size_t images = u16(4);
    // An index of images, one past the last, means that nothing usable has been found yet.
    size_t best = images;
    int bestSide = 0;
    for (size_t i = 0; i < images; ++i) {
        const size_t entry = 6 + 16 * i;
        // The directory holds the width in one byte, where 0 stands for 256.
        const int side = bytes[entry] == 0 ? 256 : bytes[entry];
        const uint32_t length = u32(entry + 8), offset = u32(entry + 12);
        // The offset is compared first so that the subtraction cannot wrap; adding offset and
        // length instead could overflow 32 bits. An entry that fails is passed over and the others
        // still count.
        if (length == 0 || offset > bytes.size() || length > bytes.size() - offset) continue;
        // For size 32 and sides 48, 16, 32: 48 is taken as the first, 16 replaces it because any
        // side that fits beats a larger one, and 32 replaces 16. The strict comparisons keep the
        // earlier of two equal sides.
        const bool nearer =
            best == images || (side <= size ? bestSide > size || side > bestSide : bestSide > size && side < bestSide);
        if (nearer) best = i, bestSide = side;
    }
    if (best == images) return nullptr;
    const size_t entry = 6 + 16 * best;
    // The icon is not a shared one, so the caller owns it and must call DestroyIcon.
    return CreateIconFromResourceEx(const_cast<PBYTE>(bytes.data() + u32(entry + 12)), DWORD(u32(entry + 8)), TRUE,
                                    0x00030000, size, size, LR_DEFAULTCOLOR);
}

} // namespace

TSFXForm::TSFXForm(std::string appDir) : Dialog(L"TSFXForm"), m_appDir(std::move(appDir)) {}

TSFXForm::~TSFXForm()
{
    if (m_preview) DestroyIcon(m_preview);
}

bool TSFXForm::onInit()
{
    setItemText(Memo1, withCrLf(packaging::SfxCommandHelp));
    // The preview lies 4 pixels inside its frame, 32 pixels square.
    const int dpi = int(GetDpiForWindow(handle()));
    RECT frame;
    GetWindowRect(item(Panel1), &frame);
    // GetWindowRect gives screen coordinates while MoveWindow wants the dialog's client
    // coordinates; the count of 2 converts both corners of the rectangle.
    MapWindowPoints(nullptr, handle(), reinterpret_cast<POINT*>(&frame), 2);
    // The pixel sizes are meant for 96 dpi: at 144 dpi the inset of 4 becomes 6 and the side of 32
    // becomes 48.
    MoveWindow(item(ImgIcon), frame.left + MulDiv(4, dpi, 96), frame.top + MulDiv(4, dpi, 96), MulDiv(32, dpi, 96),
               MulDiv(32, dpi, 96), FALSE);
    // Each group gets a checked button before the settings are read, so none is left blank if
    // FormCreate stops early. m_iconChoice must name the icon button checked here, as select()
    // compares against it.
    setChecked(RBOk, true);
    setChecked(RBConfirm, true);
    setChecked(RBTrovelin, true);
    m_iconChoice = RBTrovelin;
    platform::guarded([this] { FormCreate(); });
    return true;
}

void TSFXForm::FormCreate()
{
    const packaging::SfxChoices c = packaging::sfxChoicesOf(packaging::readSfxSettings(
        platform::IniFile(platform::besideProgram(m_appDir, "trovelin.ini")), packaging::SfxReader::OptionsWindow));
    setItemText(EditCaption, c.caption);
    setItemText(EditPop, c.message);
    // The ids of a group are consecutive, so the enum's value serves as the offset: 2 gives 3004 +
    // 2 = 3006, RBYesNo. Reordering the ids or the enum breaks this, here and for the overwrite
    // group below.
    CheckRadioButton(handle(), RBOk, RBYesNo, RBOk + int(c.style));
    setItemText(EditCommand, c.commandLine);
    CheckRadioButton(handle(), RBConfirm, RBNever, RBConfirm + int(c.overwrite));
    if (c.icon == SfxIconChoice::Trovelin) {
        select(RBTrovelin, &TSFXForm::RBTrovelinClick);
        // onInit has already made this button the choice, so select() returns without running the
        // handler and the picture has to be loaded here.
        loadPreview(packaging::stockIconFile(m_appDir, c.icon));
    } else if (c.icon == SfxIconChoice::Sfx) {
        select(RBSfx, &TSFXForm::RBSfxClick);
    } else {
        select(RBCustom, &TSFXForm::RBCustomClick);
        // RBCustomClick has just hidden the picture and cleared the path, so both are restored
        // after select(), not before. The path comes last: if loading the icon throws, it stays
        // empty.
        showImage(true);
        loadPreview(c.customIcon);
        m_customIcon = c.customIcon;
    }
}

void TSFXForm::select(int button, void (TSFXForm::*handler)())
{
    if (m_iconChoice == button) return;
    CheckRadioButton(handle(), RBTrovelin, RBCustom, button);
    m_iconChoice = button;
    (this->*handler)();
}

void TSFXForm::loadPreview(const std::string& path) { showPreview(packaging::loadIconFile(path)); }

void TSFXForm::showPreview(const std::vector<uint8_t>& iconFile)
{
    HICON picture = iconFromFile(iconFile, MulDiv(32, int(GetDpiForWindow(handle())), 96));
    // The control gets the new icon before the old one is destroyed, so it never refers to a dead
    // handle. A null picture leaves it without an icon and makes previewLoaded() false.
    SendMessageW(item(ImgIcon), STM_SETICON, WPARAM(picture), 0);
    if (m_preview) DestroyIcon(m_preview);
    m_preview = picture;
}

void TSFXForm::showImage(bool shown) { ShowWindow(item(ImgIcon), shown ? SW_SHOW : SW_HIDE); }

void TSFXForm::RBTrovelinClick()
{
    loadPreview(packaging::stockIconFile(m_appDir, SfxIconChoice::Trovelin));
    EnableWindow(item(BtnCustom), FALSE);
    showImage(true);
}

void TSFXForm::RBSfxClick()
{
    loadPreview(packaging::stockIconFile(m_appDir, SfxIconChoice::Sfx));
    EnableWindow(item(BtnCustom), FALSE);
    showImage(true);
}

void TSFXForm::RBCustomClick()
{
    EnableWindow(item(BtnCustom), TRUE);
    // Coming to this button starts without a file. The former picture is only hidden; m_preview
    // keeps it until the next showPreview or the destructor.
    m_customIcon.clear();
    showImage(false);
}

void TSFXForm::BtnCustomClick()
{
    const std::optional<packaging::CustomSfxIcon> icon = packaging::chooseCustomSfxIcon(OpenDialog);
    // Without a chosen icon the earlier path and picture stay as they were.
    if (!icon) return;
    showPreview(icon->image);
    m_customIcon = icon->path;
    showImage(true);
}

void TSFXForm::BtnOKClick()
{
    packaging::SfxChoices c;
    c.caption = itemText(EditCaption);
    c.message = itemText(EditPop);
    c.commandLine = itemText(EditCommand);
    // RBOk and RBConfirm are not tested: for them the values SfxChoices starts with are kept, so
    // its defaults must stand for those two buttons.
    if (isChecked(RBOkCancel)) c.style = packaging::SfxMessageStyle::OkCancel;
    if (isChecked(RBYesNo)) c.style = packaging::SfxMessageStyle::YesNo;
    if (isChecked(RBAlways)) c.overwrite = packaging::SfxOverwrite::Always;
    if (isChecked(RBNever)) c.overwrite = packaging::SfxOverwrite::Never;
    c.icon = isChecked(RBTrovelin) ? SfxIconChoice::Trovelin
             : isChecked(RBSfx)    ? SfxIconChoice::Sfx
                                   : SfxIconChoice::Custom;
    // The path may be set beside a stock icon too, since only RBCustomClick clears it.
    c.customIcon = m_customIcon;
    if (c.icon == SfxIconChoice::Custom && m_customIcon.empty()) {
        platform::prompts().message(packaging::NoCustomIconText, platform::applicationTitle(), platform::Icon::None,
                                    platform::Buttons::Ok);
        // Returning here leaves the dialog open with nothing written, so the user can pick a file
        // or another icon.
        return;
    }
    platform::IniFile ini(platform::besideProgram(m_appDir, "trovelin.ini"));
    packaging::writeSfxSettings(ini, packaging::sfxSettingsOf(c));
    // Reached only when writing has not thrown; otherwise the dialog stays open with its entries.
    close(IDOK);
}

void TSFXForm::BtnCancelClick() { close(IDCANCEL); }

bool TSFXForm::onCommand(int id, int code)
{
    const auto handler = [&]() -> void (TSFXForm::*)() {
        switch (id) {
        case BtnOK:
            return &TSFXForm::BtnOKClick;
        case BtnCancel:
            return &TSFXForm::BtnCancelClick;
        case BtnCustom:
            return &TSFXForm::BtnCustomClick;
        case RBTrovelin:
            return &TSFXForm::RBTrovelinClick;
        case RBSfx:
            return &TSFXForm::RBSfxClick;
        case RBCustom:
            return &TSFXForm::RBCustomClick;
        default:
            return nullptr;
        }
    }();
    // Other controls and other notifications, such as an edit's changes, are reported as not
    // handled.
    if (!handler || code != BN_CLICKED) return false;
    // A radio button's handler runs when it becomes the one chosen.
    if (id == RBTrovelin || id == RBSfx || id == RBCustom) {
        // A second click on the chosen button must not run its handler: for RBCustom that would
        // discard the file already picked.
        if (id == m_iconChoice) return true;
        m_iconChoice = id;
    }
    platform::guarded([&] { (this->*handler)(); });
    return true;
}

INT_PTR TSFXForm::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_CTLCOLORSTATIC) return FALSE;
    // The note under the icons in red, the preview on white.
    const HWND control = reinterpret_cast<HWND>(lParam);
    const HDC dc = reinterpret_cast<HDC>(wParam);
    if (control == item(Panel1) || control == item(ImgIcon)) {
        SetBkColor(dc, RGB(255, 255, 255));
        // This message is answered with the background brush itself. Stock and system colour
        // brushes belong to Windows and need no deleting.
        return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    }
    if (control == item(Label3)) {
        SetTextColor(dc, RGB(255, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    }
    return FALSE;
}
