// A password kept in the desktop's secret store under a service and a key; where no store answers,
// only in memory while the program runs.
#pragma once

#include <QString>

class SecretStore
{
public:
    SecretStore(const QString& service, const QString& key) : m_service(service), m_key(key) {}

    // The stored password; empty when none is stored.
    QString read();
    // Stores the password, or removes it when empty; false when no store answered (kept in memory).
    bool store(const QString& password);
    // Whether a secret store answers: asked once, then known from the last read or store.
    bool available();

private:
    enum class Answer
    {
        Unknown,
        Yes,
        No
    };

    QString m_service;
    QString m_key;
    bool m_inMemory = false;
    QString m_memory;
    Answer m_answer = Answer::Unknown;
};
