#pragma once

#include <ProToolsSimulator/host/HostPersonality.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/generated_enum_reflection.h>

#include <string>

namespace ptsim {

// What each Pro Tools release knows of the published body messages beyond what protobuf checks.
//
// Pro Tools 2025.6 gave most enumeration values a second name, "<Prefix>_<Value>", the prefix
// being the one of the enumeration's newest "…_Unknown" name ("TType_Audio" beside the older
// "TT_Audio" and "AudioTrack"). A value with names of both kinds is versioned: releases before
// 2025.6 do not know its new names, and 2025.6 no longer reads the older names of the
// enumerations whose words the program switches with the host version; 2025.10 reads every
// published name. A value with names of one kind only is known to every release. 2025.6 also
// added a few members and replaced a few others; the same releases refuse them.

// True when the release reads this name of an enumeration value.
bool knowsWord(const HostPersonality& host, const google::protobuf::EnumValueDescriptor& value);
// True when the release reads this member of a body.
bool knowsMember(const HostPersonality& host, const google::protobuf::FieldDescriptor& field);

// True for a name of the 2025.6 kind of a versioned value.
bool isCurrentName(const google::protobuf::EnumValueDescriptor& value);

// The name a reply writes for a value: the newest older name (legacy) or the 2025.6 name
// (current), for a value that has both; its one kind of name otherwise.
std::string spell(const google::protobuf::EnumDescriptor& type, int number, Vocabulary vocabulary);
template <class E> std::string spell(E value, Vocabulary vocabulary)
{
    return spell(*google::protobuf::GetEnumDescriptor<E>(), static_cast<int>(value), vocabulary);
}

} // namespace ptsim
