/*
 * Each lifecycle phase appends its name to a log shared by all instances, so entries from one test
 * stay until something clears them.
 */
#pragma once
// A form that records its phases, for the factory and modal tests.

#include <QWidget>

#include <string>
#include <vector>

#include "platform/core/exception.h"
#include "platform/widgets/formfactory.h"

namespace zor::test {

class PhaseForm : public QWidget, public zor::widgets::IFormPhases {
public:
    explicit PhaseForm(QWidget* owner) : QWidget(owner, Qt::Window) { log.push_back("ctor"); }
    void Loaded() override { Step("Loaded"); }
    void FormCreate() override { Step("FormCreate"); }
    void AfterConstruction() override { Step("AfterConstruction"); }
    void BeforeDestruction() noexcept override { log.push_back("BeforeDestruction"); }
    ~PhaseForm() override { log.push_back("dtor"); }

    static inline std::vector<std::string> log;
    static inline std::string failIn;

private:
    // The phase is logged before the check, so a failing phase still shows in the log. The
    // constructor, BeforeDestruction and destructor bypass this and cannot be made to throw.
    static void Step(const std::string& phase) {
        log.push_back(phase);
        if (failIn == phase) throw Exception("Fallo en " + phase);
    }
};

}  // namespace zor::test
