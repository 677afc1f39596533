#include "Alert.h"

#include <QFile>

#include "QtSoundBackend.h"

Alert::Alert(std::unique_ptr<SoundBackend> backend)
    : m_backend(backend ? std::move(backend) : std::make_unique<QtSoundBackend>())
{
}

Alert::~Alert() = default;

void Alert::beeps()
{
    // Playing used to be synchronous and fail at once; QSoundEffect loads in the background and
    // reports late, so what can be checked up front is checked here.
    if (m_soundFile.isEmpty() || !looksLikeWave(m_soundFile)) {
        m_backend->beep();
        return;
    }
    SoundBackend *backend = m_backend.get();
    m_backend->play(m_soundFile, [backend] { backend->beep(); });
}

bool Alert::looksLikeWave(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(12);
    return header.size() == 12 && header.startsWith("RIFF") && header.mid(8, 4) == "WAVE";
}
