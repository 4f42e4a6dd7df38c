#include "conversion.hpp"

#include "common_data_line.hpp"
#include "point_list.hpp"
#include "waypoint_file.hpp"

namespace qolt2wpt {

conversion_status convert_point_list(line_reader& input, crlf_output& output, std::string_view base_name,
                                     line_paths paths) noexcept {
    write_title_header(output, base_name);
    line_buffer line;
    current_label label;
    label.length = 0;
    const bool with_shortcut = paths == line_paths::with_shortcut;
    for (;;) {
        if (with_shortcut) {
            convert_common_data_lines(input, output, {label.text, label.length});
            if (output.failed) return conversion_status::write_failed;
        }
        const line_status status = read_line(input, line);
        if (status == line_status::end_of_file) break;
        if (status == line_status::read_error) return conversion_status::read_failed;
        const line_content content = read_line_content(line, label);
        if (content.is_label) write_column_header(output);
        if (content.is_data) {
            write_waypoint_record(output, content.point.latitude, content.point.longitude, {label.text, label.length});
        }
        if (output.failed) return conversion_status::write_failed;
    }
    return output.failed ? conversion_status::write_failed : conversion_status::completed;
}

}  // namespace qolt2wpt
