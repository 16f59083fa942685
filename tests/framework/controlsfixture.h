#pragma once
// What the tests of the data-aware controls share: a shown form to put the
// controls on, the exceptions the controls hand to the application's
// handler, and a memory dataset with a few typed fields.

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/datasource.h"
#include "platform/data/memorydata.h"
#include "platform/widgets/guard.h"

namespace zor::test {

// Collects the messages of the exceptions handed to the application's
// handler while it lives.
class ReportedErrors {
public:
    ReportedErrors()
        : previous_(widgets::SetExceptionSink(
              [this](std::exception_ptr error) { messages.push_back(widgets::DescribeException(error).message); })) {}
    ~ReportedErrors() { widgets::SetExceptionSink(previous_); }
    ReportedErrors(const ReportedErrors&) = delete;
    ReportedErrors& operator=(const ReportedErrors&) = delete;
    std::vector<std::string> messages;

private:
    widgets::ExceptionSink previous_;
};

// A form of the given size, shown and active once Show() ran.
class ControlForm : public QWidget {
public:
    explicit ControlForm(const QString& title, QSize size = {420, 200}) {
        setWindowTitle(title);
        resize(size);
    }
    void Show() {
        show();
        activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(this));
    }
};

// A memory dataset with CODIGO (integer), NOMBRE (string 30), IMPORTE
// (float) and NOTAS (memo), opened with the given rows of code and name.
inline void OpenArticulos(MemoryData& dataSet, const std::vector<std::pair<int, std::string>>& rows) {
    dataSet.Name = "Articulos";
    dataSet.GetFieldDefs().Add("CODIGO", FieldType::Integer);
    dataSet.GetFieldDefs().Add("NOMBRE", FieldType::String, 30);
    dataSet.GetFieldDefs().Add("IMPORTE", FieldType::Float);
    dataSet.GetFieldDefs().Add("NOTAS", FieldType::Memo);
    dataSet.Open();
    for (const auto& [code, name] : rows) {
        dataSet.Append();
        dataSet.FieldByName("CODIGO").SetAsInteger(code);
        dataSet.FieldByName("NOMBRE").SetAsString(name);
        dataSet.Post();
    }
    dataSet.First();
}

// Lets queued work run (a focus given back through a zero timer).
inline void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

}  // namespace zor::test
