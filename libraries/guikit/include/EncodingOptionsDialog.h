// The choice of the source files' text encoding and of the converted files' encoding, among the
// codec names Qt offers and "System" (the ANSI code page setting).
#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;

class EncodingOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit EncodingOptionsDialog(QWidget* parent);

    // Makes the item of that exact name current; none matching leaves no item and an empty encoding.
    void setSourceEncoding(const QString& name);
    void setTargetEncoding(const QString& name);
    QString sourceEncoding() const { return m_sourceEncoding; }
    QString targetEncoding() const { return m_targetEncoding; }
    // The codec names without "SJIS", with "System", sorted by UTF-16 units.
    static QStringList availableEncodings();

    QComboBox* sourceCombo() const { return m_sourceCombo; }
    QComboBox* targetCombo() const { return m_targetCombo; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

public slots:
    void setSourceEncodingIndex(int index);
    void setTargetEncodingIndex(int index);

private:
    QComboBox* m_sourceCombo;
    QComboBox* m_targetCombo;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
    QString m_sourceEncoding;
    QString m_targetEncoding;
    QStringList m_encodings;
};
