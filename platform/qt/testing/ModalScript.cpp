#include "ModalScript.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace platform::qt {

namespace {

constexpr int PollMs = 5;

std::string describe(QWidget* w)
{
    return std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() + "\"";
}

void reject(QWidget* w)
{
    if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->reject();
    else w->close();
}

} // namespace

ModalScript::ModalScript(int timeoutMs)
    : m_timeoutMs(timeoutMs), m_started(QDateTime::currentMSecsSinceEpoch()), m_watchdog(new QTimer)
{
    QObject::connect(m_watchdog, &QTimer::timeout, [this] { watch(); });
    m_watchdog->start(PollMs);
}

ModalScript::~ModalScript()
{
    delete m_watchdog;
    for (Step& step : m_steps) delete step.timer;
    if (!m_failed) {
        for (size_t i = m_next; i < m_steps.size(); ++i)
            ADD_FAILURE() << "no modal window came for the step on " << m_steps[i].what;
    }
}

void ModalScript::addStep(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act, std::string what)
{
    // Each step polls with its own timer: a timer does not fire again while
    // its own handler runs, and a step's handler may be inside a nested
    // modal loop that the next step has to serve.
    const size_t index = m_steps.size();
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [this, index] { poll(index); });
    m_steps.push_back({std::move(matches), std::move(act), std::move(what), timer});
    timer->start(PollMs);
}

void ModalScript::poll(size_t index)
{
    if (index != m_next || m_failed) return;
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible() || !m_steps[index].matches(w)) return;
    m_steps[index].timer->stop();
    ++m_next;
    m_actingOn.emplace_back(w);
    const auto act = m_steps[index].act; // a step may add steps
    act(w);
    m_actingOn.pop_back();
}

void ModalScript::watch()
{
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    for (const QPointer<QWidget>& acting : m_actingOn)
        if (acting == w) return;
    if (m_failed) {
        // Reported once already; whatever comes next only has to go away.
        reject(w);
    } else if (done()) {
        fail("a modal window came that no step expected: " + describe(w));
    } else if (QDateTime::currentMSecsSinceEpoch() - m_started > m_timeoutMs) {
        fail("timed out waiting for " + m_steps[m_next].what + "; open instead: " + describe(w));
    }
}

void ModalScript::fail(const std::string& why)
{
    m_failed = true;
    ADD_FAILURE() << why;
    for (Step& step : m_steps) step.timer->stop();
    // Close every modal window, innermost first, so the test can return.
    while (QWidget* w = QApplication::activeModalWidget()) {
        if (!w->isVisible()) break;
        reject(w);
        QApplication::processEvents();
        if (QApplication::activeModalWidget() == w) break;
    }
}

void closeBySystem(QWidget& window) { window.close(); }

} // namespace platform::qt
