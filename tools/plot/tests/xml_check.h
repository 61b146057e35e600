#pragma once
// A small check that a text is well-formed XML, enough to catch a broken SVG writer: tags nested and closed,
// attributes quoted and unique, entity references known, one root element.
#include <map>
#include <string>

struct XmlCheck {
    std::string problem;  // empty when the text is well-formed
    std::string rootName;
    std::map<std::string, std::string> rootAttributes;
    int elements = 0;
};

XmlCheck checkXml(const std::string& text);
