#pragma once
// Answers the game's message boxes as they open: "Yes" to the question, "OK"
// to everything else, keeping each text.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

namespace tovrik::testing {

class MessageAnswerer {
public:
    explicit MessageAnswerer(QMessageBox::StandardButton answer = QMessageBox::Yes) : answer_(answer) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            texts.push_back(box->text().toStdString());
            QAbstractButton* b = box->button(answer_);
            if (!b) b = box->button(QMessageBox::Ok);
            if (b) b->click();
        });
        timer_.start();
    }
    std::vector<std::string> texts;

private:
    QMessageBox::StandardButton answer_;
    QTimer timer_;
};

}  // namespace tovrik::testing
