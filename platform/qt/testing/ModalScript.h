#pragma once
// Drives the modal windows a test opens, so no test ever waits for a person.
//
//     ModalScript script;
//     script.on<TPathForm>([](TPathForm& form) { ...; form.BtnOK->click(); });
//     mainForm.MMSetupPathClick(); // returns once the step has closed it
//
// Steps run in order, each on the next modal window of its type; a step may
// open a nested modal window that a later step handles. A modal window that
// no step is waiting for, or one still open when the time is up, is rejected
// and the test fails. A step that never ran fails the test too.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

class QTimer;

namespace platform::qt {

class ModalScript {
public:
    explicit ModalScript(int timeoutMs = 5000);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // clang-tidy 14 takes the move of what into the step, a call of the
    // template, for no use: it sees only a copy that a reference would save.
    template <class W>
    ModalScript& on(std::function<void(W&)> act,
                    std::string what = typeid(W).name()) // NOLINT(performance-unnecessary-value-param)
    {
        addStep([](QWidget* w) { return dynamic_cast<W*>(w) != nullptr; },
                [act = std::move(act)](QWidget* w) { act(*dynamic_cast<W*>(w)); }, std::move(what));
        return *this;
    }

    // Whether every step has run.
    bool done() const { return m_next == m_steps.size(); }

private:
    struct Step {
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> act;
        std::string what;
        QTimer* timer = nullptr;
    };

    void addStep(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act, std::string what);
    void poll(size_t index);
    void watch();
    void fail(const std::string& why);

    int m_timeoutMs;
    qint64 m_started;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    std::vector<QPointer<QWidget>> m_actingOn; // windows whose step is running
    QTimer* m_watchdog;
    bool m_failed = false;
};

// Closes a modal window the way the system's close command does.
void closeBySystem(QWidget& window);

} // namespace platform::qt
