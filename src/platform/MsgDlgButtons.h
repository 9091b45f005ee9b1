#pragma once

#include <QtGlobal>

#include <initializer_list>

// Kinds of message dialog, each with its own icon and caption.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Button kinds of a message dialog, in the order the dialog places them.
enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose
};
inline constexpr int MsgDlgBtnCount = mbClose + 1;

// A set of button kinds, written as a braced list: {mbYes, mbNo, mbCancel}.
class TMsgDlgButtons {
public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
        for (const TMsgDlgBtn button : buttons)
            m_bits |= bit(button);
    }

    constexpr bool Contains(TMsgDlgBtn button) const { return (m_bits & bit(button)) != 0; }
    constexpr bool IsEmpty() const { return m_bits == 0; }
    constexpr TMsgDlgButtons& Include(TMsgDlgBtn button) {
        m_bits |= bit(button);
        return *this;
    }
    constexpr bool operator==(const TMsgDlgButtons&) const = default;

private:
    static constexpr quint16 bit(TMsgDlgBtn button) { return quint16(1u << unsigned(button)); }

    quint16 m_bits = 0;
};
