// SPDX-License-Identifier: GPL-3.0-or-later
#include "winwindow/WinControls.h"

#include <commctrl.h>
#include <vector>

namespace torvane {

HFONT CreateControlFont()
{
    LOGFONTA font{};
    font.lfHeight = -ControlFontPixels; // negative: the characters' height, as a pixel size
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    // The struct was zeroed and at most one byte less than the buffer is copied, so a family name
    // that is too long is cut but still ends in a zero.
    ControlFontFamily.copy(font.lfFaceName, sizeof font.lfFaceName - 1);
    return CreateFontIndirectA(&font);
}

HWND CreateControl(HWND parent, const char* controlClass, std::string_view text, DWORD style, const ControlBox& box,
                   int id, HFONT font, DWORD extendedStyle)
{
    // For a child window the menu argument carries its control id; WS_CHILD and WS_VISIBLE are
    // always added to `style`.
    const HWND control = CreateWindowExA(
        extendedStyle, controlClass, std::string(text).c_str(), WS_CHILD | WS_VISIBLE | style, box.left, box.top,
        box.width, box.height, parent, reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleA(nullptr), nullptr);
    SendMessageA(control, WM_SETFONT, WPARAM(font), FALSE);
    return control;
}

HWND CreateTips(HWND parent)
{
    return CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
}

namespace {

void AddTool(HWND tips, HWND control, char* text)
{
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    // TTF_IDISHWND makes uId the control's handle, so the tip covers the whole control;
    // TTF_SUBCLASS lets the tooltip see the control's mouse messages itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(control);
    tool.uId = UINT_PTR(control);
    tool.lpszText = text;
    SendMessageA(tips, TTM_ADDTOOLA, 0, LPARAM(&tool));
}

} // namespace

void AddTip(HWND tips, HWND control, const std::string& text)
{
    // The tool info takes a writable pointer, so a zero-ended copy of the text is made.
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    AddTool(tips, control, copy.data()); // the tooltip keeps a copy
}

void AddTipAskingForText(HWND tips, HWND control)
{
    AddTool(tips, control, LPSTR_TEXTCALLBACKA);
}

std::string FittedPath(const std::string& text, HFONT font, int width)
{
    // Drawn where nobody sees it: DT_MODIFYSTRING writes the shortened text
    // back, with room for the ellipsis.
    std::vector<char> fitted(text.begin(), text.end());
    // This leaves room for the up to four characters DT_MODIFYSTRING may add, plus the closing
    // zero.
    fitted.resize(text.size() + 5, '\0');
    const HDC unseen = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(unseen, font);
    RECT line{0, 0, width, ControlFontPixels * 2};
    DrawTextA(unseen, fitted.data(), -1, &line, DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
    // The caller's font is selected out before the context is deleted, and the caller still owns
    // it.
    SelectObject(unseen, previous);
    DeleteDC(unseen);
    return fitted.data();
}

} // namespace torvane
