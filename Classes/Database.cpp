/*
 * Builds favourite records that either hold all their values in memory or fetch the description,
 * coordinates and picture through a Source by key. One flag covers the three texts together,
 * another the picture. The description and coordinate accessors pass through loadDetails, which
 * changes the record even from const getters, so threads sharing a record need their own locking.
 */
#include "Database.h"

std::shared_ptr<Database> Database::initWithName(std::string name, std::string pDescription, std::string pLatitude,
                                                 std::string pLongitude, std::string pDate, ImageData pimageData) {
    auto record = std::make_shared<Database>();
    record->setNameEntry(std::move(name));
    record->setDescription(std::move(pDescription));
    record->setLat_text(std::move(pLatitude));
    record->setLong_text(std::move(pLongitude));
    record->setDate(std::move(pDate));
    record->setZIMAGE(std::move(pimageData));
    return record;
}

std::shared_ptr<Database> Database::inFile(std::string name, std::string date, std::shared_ptr<const Source> source,
                                           std::int64_t key) {
    auto record = std::make_shared<Database>();
    record->nameEntry_ = std::move(name);
    record->date_ = std::move(date);
    record->source_ = std::move(source);
    record->key_ = key;
    // With a null source both flags stay false, so the getters return empty defaults and never
    // reach source_.
    record->detailsInFile_ = record->pictureInFile_ = record->source_ != nullptr;
    return record;
}

void Database::loadDetails() const {
    if (!detailsInFile_) return;
    // Cleared before the read, so a read that fails and gives empty details is not retried.
    detailsInFile_ = false;
    Details details = source_->details(key_);
    description_ = std::move(details.description);
    latText_ = std::move(details.latitude);
    longText_ = std::move(details.longitude);
}

const std::string& Database::Description() const {
    loadDetails();
    return description_;
}

const std::string& Database::Lat_text() const {
    loadDetails();
    return latText_;
}

const std::string& Database::Long_text() const {
    loadDetails();
    return longText_;
}

// A setter reads the other details first, so they are not read over the text it sets.
void Database::setDescription(std::string text) {
    loadDetails();
    description_ = std::move(text);
}

void Database::setLat_text(std::string text) {
    loadDetails();
    latText_ = std::move(text);
}

void Database::setLong_text(std::string text) {
    loadDetails();
    longText_ = std::move(text);
}

Database::ImageData Database::ZIMAGE() const {
    if (!pictureInFile_) return image_;
    ImageData bytes = source_->picture(key_);
    // FileSource gives null for a missing, oversized or empty picture; writeDatabase dereferences
    // the result unchecked, so null becomes an empty vector.
    return bytes ? bytes : std::make_shared<const std::vector<std::uint8_t>>();
}

void Database::setZIMAGE(ImageData bytes) {
    // From here on ZIMAGE returns image_ and no longer asks the source.
    pictureInFile_ = false;
    image_ = bytes ? std::move(bytes) : std::make_shared<const std::vector<std::uint8_t>>();
}
