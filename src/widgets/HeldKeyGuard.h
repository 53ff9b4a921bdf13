#pragma once
// After a message or question closes, the key that closed it may still be
// held: its repeats and its release would reach the window behind it and,
// on a login window, send the password again. Armed when a message closes,
// the guard swallows repeated key presses (and the shortcuts they would
// trigger) and key releases until the held key is released. A fresh key
// press always passes. It removes itself after a few seconds in any case,
// so no key stays swallowed.

#include <QObject>

namespace lv::app {

class HeldKeyGuard : public QObject {
public:
    // Installs a guard on the application; a guard already armed is renewed.
    static void arm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HeldKeyGuard();
    void finish();
};

} // namespace lv::app
