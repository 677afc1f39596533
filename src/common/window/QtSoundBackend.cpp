#include "QtSoundBackend.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include "Desktop.h"

QtSoundBackend::QtSoundBackend() = default;

QtSoundBackend::~QtSoundBackend() = default;

void QtSoundBackend::play(const QString &path, std::function<void()> onError)
{
    m_onError = std::move(onError);
    // Without an output device QSoundEffect stays silent and reports nothing.
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        if (m_onError)
            m_onError();
        return;
    }
    if (!m_effect) {
        m_effect = std::make_unique<QSoundEffect>();
        QObject::connect(m_effect.get(), &QSoundEffect::statusChanged, m_effect.get(), [this] {
            if (m_effect->status() == QSoundEffect::Error && m_onError)
                m_onError();
        });
    }
    const QUrl source = QUrl::fromLocalFile(path);
    if (m_effect->source() == source && m_effect->status() == QSoundEffect::Error) {
        // The same file failed before and will not be loaded again: say so now.
        if (m_onError)
            m_onError();
        return;
    }
    m_effect->stop();
    m_effect->setSource(source);
    m_effect->play(); // plays once loaded; a load failure arrives as the Error status
}

void QtSoundBackend::beep()
{
    Desktop::instance().beep();
}
