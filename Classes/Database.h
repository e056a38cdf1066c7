#pragma once
// One favourite: a picture saved with a name, a description, where it was taken and when.
// The record does not interpret its texts; what the writer put there is what a reader gets.
//
// A record read from the favourites file holds only its name and date, which the list shows; its
// description, coordinates and picture stay in the file until something asks for them. The texts are
// then read once and kept; the picture is read again at every ask and kept by no record, so the
// memory of a list does not grow with its pictures.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Database {
public:
    // Picture bytes (JPEG from the save form), shared with whoever passed them in; never null.
    using ImageData = std::shared_ptr<const std::vector<std::uint8_t>>;

    // What a record read from the file leaves there: the detail view's texts and the picture.
    struct Details {
        std::string description, latitude, longitude;
    };
    class Source {
    public:
        virtual ~Source() = default;
        virtual Details details(std::int64_t key) const = 0;
        virtual ImageData picture(std::int64_t key) const = 0;
    };

    Database() = default;
    // Latitude before longitude, as the table and both statements have them.
    static std::shared_ptr<Database> initWithName(std::string name, std::string pDescription, std::string pLatitude,
                                                  std::string pLongitude, std::string pDate, ImageData pimageData);
    // A record whose details and picture are read from `source`, under `key`, when asked for.
    static std::shared_ptr<Database> inFile(std::string name, std::string date, std::shared_ptr<const Source> source,
                                            std::int64_t key);

    const std::string& NameEntry() const { return nameEntry_; }
    void setNameEntry(std::string text) { nameEntry_ = std::move(text); }
    const std::string& Description() const;
    void setDescription(std::string text);
    // Decimal degrees as text, "%.4f" from the save form.
    const std::string& Long_text() const;
    void setLong_text(std::string text);
    const std::string& Lat_text() const;
    void setLat_text(std::string text);
    // Stored in the column "Dates".
    const std::string& Date() const { return date_; }
    void setDate(std::string text) { date_ = std::move(text); }
    // The picture; for a record read from the file, read from it now.
    ImageData ZIMAGE() const;
    // nullptr holds an empty picture.
    void setZIMAGE(ImageData bytes);

private:
    void loadDetails() const;

    std::string nameEntry_;
    mutable std::string description_;
    mutable std::string longText_;
    mutable std::string latText_;
    std::string date_;
    ImageData image_ = std::make_shared<const std::vector<std::uint8_t>>();
    std::shared_ptr<const Source> source_;
    std::int64_t key_ = 0;
    mutable bool detailsInFile_ = false;
    bool pictureInFile_ = false;
};
