#pragma once
// For timing start-up from outside (bench/startup.sh): in a benchmark build,
// with PAYDOVE_QUIT_AFTER_FIRST_PAINT set in the environment, the program ends
// right after `widget` is first painted. Other builds compile this to nothing,
// so a shipped program never ends on its own.

#include <QWidget>

#ifdef PAYDOVE_BENCH_HOOKS
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace firstpaint_detail {
class QuitOnPaint final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // After this paint has been drawn; exit(), not quit(), so that no
            // window is asked to close and nothing is saved.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};
}  // namespace firstpaint_detail
#endif

inline void quitAfterFirstPaint([[maybe_unused]] QWidget* widget)
{
#ifdef PAYDOVE_BENCH_HOOKS
    if (widget && qEnvironmentVariableIsSet("PAYDOVE_QUIT_AFTER_FIRST_PAINT"))
        widget->installEventFilter(new firstpaint_detail::QuitOnPaint(widget));
#endif
}
