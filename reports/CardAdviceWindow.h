#pragma once
// frmtuijian, "刷卡推荐": every card with the billing date and due date of a
// purchase made today, its interest-free days and its available credit, the
// best card first.

#include "ListWindow.h"

class QPushButton;

namespace reports {

class CardAdviceWindow final : public ListWindow {
    Q_OBJECT
public:
    explicit CardAdviceWindow(MainWindow& main, QWidget* parent = nullptr);

    void fill();

protected:
    void fillRows() override { fill(); }

private:
    QPushButton* m_refresh;
    QPushButton* m_close;
};

}  // namespace reports
