#pragma once
// The view the engine is about to draw, as the OnEnterRect event sees it:
// its class, its memo (which the handler may change), its size and its
// picture, which the handler may replace with a picture file or a symbol.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/preparedreport.h"

namespace zor::report {

class ReportView {
public:
    explicit ReportView(PreparedObject& object) : object_(object) {}

    const std::string& ClassName() const { return object_.className; }
    bool IsPicture() const { return object_.kind == ObjectKind::Picture; }
    const std::string& Name() const { return object_.name; }
    int Width() const { return object_.width; }
    int Height() const { return object_.height; }

    // The picture becomes the file's bytes (type "png", "jpg"...); false
    // when the file cannot be read.
    bool LoadPictureFromFile(const std::string& fileName);
    void SetPicture(std::string type, std::vector<uint8_t> bytes);
    // The picture becomes a symbol drawn into the view's box on white.
    void SetSymbol(std::shared_ptr<const VectorSymbol> symbol);
    bool HasPicture() const { return object_.picture || object_.symbol; }

private:
    PreparedObject& object_;
};

}  // namespace zor::report
