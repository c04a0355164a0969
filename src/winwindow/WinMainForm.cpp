// SPDX-License-Identifier: GPL-3.0-or-later
#include "winwindow/WinMainForm.h"

#include "Version.h"
#include "server/hostfs/HostPath.h"
#include "serverwindow/WindowLayout.h"
#include "serverwindow/WindowTexts.h"
#include "winwindow/WinControls.h"

#include <algorithm>
#include <commctrl.h>
#include <cstdio>

namespace torvane {

namespace {

constexpr char FormClass[] = "TorvaneMainForm";
// The program's icon among the executable's resources (torvane.rc).
constexpr int IconResource = 1;

// Not IDOK or IDCANCEL, which Enter and Esc send as a dialog box would.
enum ControlId { MemoId = 100, QuitId, StartId, PortGroupId, ProgressId, CheckBoxId, FirstPortItemId };

constexpr DWORD FormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

void RegisterFormClass(WNDPROC procedure)
{
    static const bool registered = [procedure] {
        const HINSTANCE program = GetModuleHandleA(nullptr);
        WNDCLASSEXA form{};
        form.cbSize = sizeof form;
        form.lpfnWndProc = procedure;
        form.hInstance = program;
        form.hIcon = LoadIconA(program, MAKEINTRESOURCEA(IconResource));
        form.hIconSm = HICON(LoadImageA(program, MAKEINTRESOURCEA(IconResource), IMAGE_ICON,
                                        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        form.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)); // IDC_ARROW
        form.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
        form.lpszClassName = FormClass;
        return RegisterClassExA(&form) != 0;
    }();
    (void)registered;
}

// One log line stays one line in the pane, whatever a name from the cable
// holds: a control character (a line break among them, or a zero that
// would end the text) is shown as "\xNN".
std::string PaneLine(const std::string& text)
{
    std::string line;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x20) {
            line += c;
            continue;
        }
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
        line += escaped;
    }
    return line;
}

// Tab and the arrows leave the log pane as they leave any other control:
// a multi-line edit control would keep them.
LRESULT CALLBACK WithoutDialogKeys(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    const LRESULT result = DefSubclassProc(control, message, wParam, lParam);
    return message == WM_GETDLGCODE ? result & ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTARROWS) : result;
}

// The port choice's items sit in its frame in columns, filled one after
// the other.
ControlBox PortItemBox(size_t index)
{
    constexpr int rows = int(PortNames.size() + PortColumns - 1) / PortColumns;
    constexpr int captionHeight = 17;
    constexpr int rowHeight = 19;
    constexpr int margin = 8;
    constexpr int columnWidth = (PortGroupBox.width - 2 * margin) / PortColumns;
    const int column = int(index) / rows;
    const int row = int(index) % rows;
    return {PortGroupBox.left + margin + column * columnWidth, PortGroupBox.top + captionHeight + row * rowHeight,
            columnWidth - 4, 17};
}

} // namespace

WinMainForm::WinMainForm(const ServerSettings& settings, int portIndex, const std::string& programFile)
    : stack_(ServerOperator{*this, *this, this, this, nullptr, this}, *this, settings), font_(CreateControlFont()),
      applicationTitle_(ProgramFileTitle(programFile))
{
    RegisterFormClass(WindowProcedure);
    // Sets Form on its first message.
    CreateWindowExA(WS_EX_CONTROLPARENT, FormClass, std::string(ProductTitle).c_str(), FormStyle, WindowFrame.left,
                    WindowFrame.top, WindowFrame.width, WindowFrame.height, nullptr, nullptr, GetModuleHandleA(nullptr),
                    this);
    CreateControls(settings, portIndex);
}

WinMainForm::~WinMainForm()
{
    if (Form)
        DestroyWindow(Form);
    DeleteObject(font_);
}

void WinMainForm::CreateControls(const ServerSettings& settings, int portIndex)
{
    // Created in the focus order: log, Quit, Start, port choice, progress
    // bar, check box.
    Memo1 = CreateControl(Form, "EDIT", "", WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, LogPaneBox,
                          MemoId, font_, WS_EX_CLIENTEDGE);
    SendMessageA(Memo1, EM_SETLIMITTEXT, 0, 0);
    SetWindowSubclass(Memo1, WithoutDialogKeys, 0, 0);
    SetWindowSubclass(Memo1, LogPaneProcedure, 0, DWORD_PTR(this));
    RECT lines{};
    SendMessageA(Memo1, EM_GETRECT, 0, LPARAM(&lines));
    std::string banner;
    for (const std::string& line : BannerHead())
        banner += line + "\r\n";
    banner += FittedPath(ServedDrivesLine(AbsoluteFolder(settings.servedFolder), settings.drives), font_,
                         lines.right - lines.left) +
              "\r\n";
    SetWindowTextA(Memo1, banner.c_str());

    btnQuit1 = CreateControl(Form, "BUTTON", QuitCaption, WS_TABSTOP | BS_PUSHBUTTON, QuitBox, QuitId, font_);
    btnStart1 = CreateControl(Form, "BUTTON", StartCaption, WS_TABSTOP | BS_PUSHBUTTON, StartBox, StartId, font_);

    rgPort = CreateControl(Form, "BUTTON", PortGroupCaption, BS_GROUPBOX, PortGroupBox, PortGroupId, font_);
    Tips = CreateTips(Form);
    AddTipAskingForText(Tips, Memo1);
    for (size_t i = 0; i < rgPortItems.size(); ++i) {
        const DWORD first = i == 0 ? WS_GROUP | WS_TABSTOP : 0;
        rgPortItems[i] = CreateControl(Form, "BUTTON", PortCaptions[i], first | BS_AUTORADIOBUTTON, PortItemBox(i),
                                       FirstPortItemId + int(i), font_);
        AddTip(Tips, rgPortItems[i], PortTip(settings.devices, i));
    }
    if (portIndex >= 0 && size_t(portIndex) < rgPortItems.size())
        SendMessageA(rgPortItems[size_t(portIndex)], BM_SETCHECK, BST_CHECKED, 0);

    ProgressBar1 = CreateControl(Form, PROGRESS_CLASSA, "", WS_GROUP, ProgressBarBox, ProgressId, font_);
    SendMessageA(ProgressBar1, PBM_SETRANGE32, 0, 100);
    EnableWindow(ProgressBar1, FALSE);

    CheckBox1 = CreateControl(Form, "BUTTON", ProtectDeletingCaption, WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX,
                              ProtectDeletingBox, CheckBoxId, font_);
    SendMessageA(CheckBox1, BM_SETCHECK, BST_CHECKED, 0);
}

void WinMainForm::Show()
{
    ShowWindow(Form, SW_SHOW);
    SetFocus(Memo1);
}

void WinMainForm::Run()
{
    MSG message;
    while (Form && GetMessageA(&message, nullptr, 0, 0) > 0)
        Dispatch(message);
}

void WinMainForm::Dispatch(MSG& message)
{
    if (Form && IsDialogMessageA(Form, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

bool WinMainForm::ProcessMessages()
{
    return events_.ProcessMessages([this] {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            // The end of the thread's loop is for Run to see.
            if (message.message == WM_QUIT) {
                PostQuitMessage(int(message.wParam));
                return;
            }
            Dispatch(message);
        }
    });
}

LRESULT CALLBACK WinMainForm::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* form = reinterpret_cast<WinMainForm*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        form = static_cast<WinMainForm*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(window, GWLP_USERDATA, LONG_PTR(form));
        form->Form = window;
    }
    return form ? form->Handle(window, message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT WinMainForm::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == StartId)
            btnStart1Click();
        else if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == QuitId)
            btnQuit1Click();
        return 0;
    case WM_CLOSE: FormClose(); return 0;
    case WM_NOTIFY:
        if (const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            header->code == TTN_GETDISPINFOA && header->idFrom == UINT_PTR(Memo1)) {
            FillLogTip(*reinterpret_cast<NMTTDISPINFOA*>(lParam));
            return 0;
        }
        break;
    case WM_CTLCOLORSTATIC:
        // A read-only edit control is grey by default; the log is white.
        if (HWND(lParam) == Memo1) {
            SetBkColor(HDC(wParam), GetSysColor(COLOR_WINDOW));
            return LRESULT(GetSysColorBrush(COLOR_WINDOW));
        }
        break;
    case WM_NCDESTROY:
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        Form = nullptr;
        break;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void WinMainForm::LogLine(const std::string& text)
{
    const std::string line = "\r\n" + PaneLine(text);
    const LRESULT end = GetWindowTextLengthA(Memo1);
    SendMessageA(Memo1, EM_SETSEL, WPARAM(end), end);
    SendMessageA(Memo1, EM_REPLACESEL, FALSE, LPARAM(line.c_str()));
    SendMessageA(Memo1, EM_SCROLLCARET, 0, 0);
}

void WinMainForm::ExplainLastLine(const std::string& reason)
{
    reasons_[int(SendMessageA(Memo1, EM_GETLINECOUNT, 0, 0)) - 1] = reason;
}

std::string WinMainForm::ReasonAt(POINT point) const
{
    const LRESULT at = SendMessageA(Memo1, EM_CHARFROMPOS, 0, MAKELPARAM(point.x, point.y));
    const auto reason = reasons_.find(int(HIWORD(at)));
    return reason == reasons_.end() ? std::string() : reason->second;
}

void WinMainForm::FillLogTip(NMTTDISPINFOA& request)
{
    POINT pointer{};
    GetCursorPos(&pointer);
    ScreenToClient(Memo1, &pointer);
    tipText_ = ReasonAt(pointer);
    request.lpszText = tipText_.data();
}

// A move to another line of the log asks the tip for its text anew.
LRESULT CALLBACK WinMainForm::LogPaneProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                               DWORD_PTR form)
{
    if (message == WM_MOUSEMOVE) {
        auto& self = *reinterpret_cast<WinMainForm*>(form);
        const LRESULT at = SendMessageA(control, EM_CHARFROMPOS, 0, lParam);
        if (int(HIWORD(at)) != self.tipLine_) {
            self.tipLine_ = int(HIWORD(at));
            SendMessageA(self.Tips, TTM_UPDATE, 0, 0);
        }
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

void WinMainForm::ShowStatus(const std::string& text)
{
    // On Windows the taskbar entry shows the caption; the title goes first,
    // as in the Qt window.
    applicationTitle_ = text;
    SetWindowTextA(Form, text.c_str());
}

void WinMainForm::SetProgressPosition(int position)
{
    // Past 100 is a full bar.
    SendMessageA(ProgressBar1, PBM_SETPOS, WPARAM(std::clamp(position, 0, 100)), 0);
}

void WinMainForm::SetProgressEnabled(bool enabled)
{
    EnableWindow(ProgressBar1, enabled);
}

int WinMainForm::SelectedPort() const
{
    const auto checked = std::find_if(rgPortItems.begin(), rgPortItems.end(),
                                      [](HWND item) { return SendMessageA(item, BM_GETCHECK, 0, 0) == BST_CHECKED; });
    return checked == rgPortItems.end() ? -1 : int(checked - rgPortItems.begin());
}

bool WinMainForm::ProtectDeleting() const
{
    return SendMessageA(CheckBox1, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void WinMainForm::SetStartEnabled(bool enabled)
{
    EnableWindow(btnStart1, enabled);
}

void WinMainForm::SetPortChoiceEnabled(bool enabled)
{
    EnableWindow(rgPort, enabled);
    for (const HWND item : rgPortItems)
        EnableWindow(item, enabled);
}

void WinMainForm::CloseMainWindow()
{
    events_.ServerClosing();
    SendMessageA(Form, WM_CLOSE, 0, 0);
}

// Every close goes this way: the close box, Alt+F4, Quit and the server's
// own end. The window goes once nothing runs; while the loop runs it only
// raises the abort, and the loop closes the window itself once it has
// ended.
void WinMainForm::FormClose()
{
    if (events_.CloseRequested())
        DestroyWindow(Form);
}

void WinMainForm::btnQuit1Click()
{
    if (events_.QuitPressed(IsWindowEnabled(btnStart1)))
        SendMessageA(Form, WM_CLOSE, 0, 0);
}

void WinMainForm::btnStart1Click()
{
    if (const std::optional<std::string> error = events_.Start(stack_))
        ShowErrorBox(*error);
}

// What an error that ended the server looks like to the user.
void WinMainForm::ShowErrorBox(const std::string& text)
{
    MessageBoxA(Form, text.c_str(), applicationTitle_.c_str(), MB_OK | MB_ICONERROR);
}

} // namespace torvane
