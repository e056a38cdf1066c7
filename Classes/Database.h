#pragma once
// One favourite: a picture saved with a name, a description, where it was taken and when.
// The record does not interpret its texts; what the writer put there is what a reader gets.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class Database {
public:
    // Picture bytes (JPEG from the save form), shared with whoever passed them in; never null.
    using ImageData = std::shared_ptr<const std::vector<std::uint8_t>>;

    Database() = default;
    // Latitude before longitude, as the table and both statements have them.
    static std::shared_ptr<Database> initWithName(std::string name, std::string pDescription, std::string pLatitude,
                                                  std::string pLongitude, std::string pDate, ImageData pimageData);

    const std::string& NameEntry() const { return nameEntry_; }
    void setNameEntry(std::string text) { nameEntry_ = std::move(text); }
    const std::string& Description() const { return description_; }
    void setDescription(std::string text) { description_ = std::move(text); }
    // Decimal degrees as text, "%.4f" from the save form.
    const std::string& Long_text() const { return longText_; }
    void setLong_text(std::string text) { longText_ = std::move(text); }
    const std::string& Lat_text() const { return latText_; }
    void setLat_text(std::string text) { latText_ = std::move(text); }
    // Stored in the column "Dates".
    const std::string& Date() const { return date_; }
    void setDate(std::string text) { date_ = std::move(text); }
    const ImageData& ZIMAGE() const { return image_; }
    // nullptr holds an empty picture.
    void setZIMAGE(ImageData bytes);
    std::span<const std::uint8_t> imageBytes() const { return *image_; }

private:
    std::string nameEntry_;
    std::string description_;
    std::string longText_;
    std::string latText_;
    std::string date_;
    ImageData image_ = std::make_shared<const std::vector<std::uint8_t>>();
};
