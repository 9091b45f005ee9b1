#pragma once

#include <functional>

class TAbstractLayoutForm;

// Answers every dialog of the base dialog form while it exists, counts them, and restores normal
// showing when it goes. The default answer presses OK.
class TLayoutFormAnswerer {
public:
    using TAnswer = std::function<void(TAbstractLayoutForm& form)>;

    explicit TLayoutFormAnswerer(TAnswer answer = PressOK());
    ~TLayoutFormAnswerer();
    TLayoutFormAnswerer(const TLayoutFormAnswerer&) = delete;
    TLayoutFormAnswerer& operator=(const TLayoutFormAnswerer&) = delete;

    void SetAnswer(TAnswer answer) { m_answer = std::move(answer); }
    int Shown() const { return m_shown; }

    // Clicks OK, or Cancel.
    static TAnswer PressOK();
    static TAnswer PressCancel();
    // Shows the dialog and presses a key in its focus widget (Enter, Escape); fails the test when
    // the key leaves the dialog open.
    static TAnswer PressKey(int key);
    // Shows the dialog and closes its window as the close box does; fails the test when it stays
    // open.
    static TAnswer CloseWindow();
    // Runs first, then answers with then.
    static TAnswer Then(std::function<void(TAbstractLayoutForm& form)> first, TAnswer then);

private:
    TAnswer m_answer;
    int m_shown = 0;
};
