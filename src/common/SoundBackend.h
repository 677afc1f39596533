#pragma once

#include <functional>

#include <QString>

// What the alert needs of the machine: start a WAV file playing without waiting for it, and the
// plain system beep. The program uses QtSoundBackend; tests give the alert a fake.
class SoundBackend {
public:
    virtual ~SoundBackend() = default;

    // Returns at once. onError runs later, on this thread, if playing fails after all; it is never
    // called once the backend is destroyed.
    virtual void play(const QString &path, std::function<void()> onError) = 0;
    virtual void beep() = 0;
};
