/*
 * Connects to a QueryEngine's signals and stores what they deliver, so a test can compare it after
 * the run.
 */
#pragma once

#include <QByteArray>
#include <QStringList>

#include "QueryEngine.h"

// Everything a QueryEngine reported during a test.
struct EngineRecord {
    // The connections capture this record's address, so it must not be copied or moved and must
    // outlive the last signal.
    explicit EngineRecord(QueryEngine &engine)
    {
        QObject::connect(&engine, &QueryEngine::status, [this](const QString &text) { statuses << text; });
        QObject::connect(&engine, &QueryEngine::errorBox, [this](const QString &text) { boxes << text; });
        QObject::connect(&engine, &QueryEngine::replyData, [this](const QByteArray &bytes) {
            reply += bytes;
            // Counts deliveries, which depend on how the bytes arrived.
            ++chunks;
        });
        QObject::connect(&engine, &QueryEngine::connected, [this](const QString &host) { connected << host; });
        QObject::connect(&engine, &QueryEngine::alert, [this] { ++alerts; });
    }

    QStringList statuses;
    QStringList boxes;
    QStringList connected;
    QByteArray reply;
    int chunks = 0;
    int alerts = 0;
};
