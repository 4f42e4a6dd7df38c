# The heading of an entry of CHANGELOG.md, "## VERSION (YYYY-MM-DD)" or
# "## VERSION (YYYY-MM-DD HH:MM UTC)" (that file's head says when an entry
# takes a time), as a regular expression: a line that matches it leaves the
# version in CMAKE_MATCH_1, the year, month and day in CMAKE_MATCH_2 to 4,
# and the time, when the heading has one, in CMAKE_MATCH_6.
set(QOLT2WPT_CHANGELOG_HEADING
    "^## ([0-9][^ ]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])( ([0-2][0-9]:[0-5][0-9]) UTC)?\\)$")
