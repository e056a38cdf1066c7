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

void Database::setZIMAGE(ImageData bytes) {
    image_ = bytes ? std::move(bytes) : std::make_shared<const std::vector<std::uint8_t>>();
}
