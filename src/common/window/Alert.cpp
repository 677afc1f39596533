#include "Alert.h"

#include "QtSoundBackend.h"
#include "RegularFile.h"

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
    const Result<QByteArray> read = RegularFile::read(path, 12);
    if (!read)
        return false;
    const QByteArray &header = *read.value;
    return header.size() == 12 && header.startsWith("RIFF") && header.mid(8, 4) == "WAVE";
}
