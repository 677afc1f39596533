#pragma once

#include <memory>

#include "SoundBackend.h"

class QSoundEffect;

// Plays the alert through Qt Multimedia's QSoundEffect (created on first use, so windows that only
// beep never open the audio device) and beeps through the desktop.
class QtSoundBackend : public SoundBackend {
public:
    QtSoundBackend();
    ~QtSoundBackend() override;

    void play(const QString &path, std::function<void()> onError) override;
    void beep() override;

private:
    std::unique_ptr<QSoundEffect> m_effect;
    std::function<void()> m_onError;
};
