/*
 * Maps --param settings onto a plug-in's parameters through its edit controller. The constructor
 * caches each parameter's title, units, default and step count by id. resolve finds the id from
 * the key, then takes the value either as a normalized number directly or through the controller's
 * own text parsing, checking the plain result against the range. The text helpers build the range
 * and the id list shown in error messages.
 */
#include "tools/host/paramvalues.h"
#include "tools/host/numbers.h"

#include "public.sdk/source/vst/utility/stringconvert.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace zyhost {

namespace {

// Lets titles match keys regardless of ASCII case, so 'frequency' finds 'Frequency'; the cast to
// unsigned char keeps tolower defined for bytes above 127.
std::string lowerCase (std::string text)
{
	std::transform (text.begin (), text.end (), text.begin (),
	                [] (unsigned char c) { return static_cast<char> (std::tolower (c)); });
	return text;
}

enum class LeadingNumber
{
	none,
	finite,
	notFinite,
};

// The number a value text starts with ("700" of "700Hz"), if it starts with
// one; "inf", "nan" and what overflows a double are numbers, but no finite
// ones.
LeadingNumber leadingNumber (const std::string& text, double& number)
{
	char* end = nullptr;
	// strtod reads as far as it can, so '700Hz' gives 700, while 'On' reads nothing and leaves end
	// at the start.
	number = std::strtod (text.c_str (), &end);
	if (end == text.c_str ())
		return LeadingNumber::none;
	return std::isfinite (number) ? LeadingNumber::finite : LeadingNumber::notFinite;
}

} // namespace

ParameterTable::ParameterTable (IEditController& controller) : controller (controller)
{
	// Parameters whose info the controller refuses are skipped and cannot be found later; a
	// repeated id keeps the later entry.
	for (int32 i = 0; i < controller.getParameterCount (); ++i)
	{
		ParameterInfo info {};
		if (controller.getParameterInfo (i, info) == kResultTrue)
			entries[info.id] = {VST3::StringConvert::convert (info.title),
			                    VST3::StringConvert::convert (info.units),
			                    info.defaultNormalizedValue, info.stepCount};
	}
}

std::string ParameterTable::valueText (uint32_t tag, double normalized) const
{
	String128 text {};
	// If the controller gives no text, the bare normalized number is shown, without units.
	if (controller.getParamStringByValue (tag, normalized, text) != kResultTrue)
		return std::to_string (normalized);
	std::string result = VST3::StringConvert::convert (text);
	// at() needs tag to be in the table.
	const std::string& units = entries.at (tag).units;
	if (!units.empty ())
		result += " " + units;
	return result;
}

std::string ParameterTable::rangeText (uint32_t tag) const
{
	const ParameterEntry& entry = entries.at (tag);
	String128 low {};
	String128 high {};
	// The return values are not checked; a refused end stays an empty string.
	controller.getParamStringByValue (tag, 0., low);
	controller.getParamStringByValue (tag, 1., high);
	// A step count of 1 means two settings, giving 'Off or On'; otherwise the ends form a span,
	// 'low to high'.
	const std::string ends = VST3::StringConvert::convert (low) +
	                         (entry.stepCount == 1 ? " or " : " to ") +
	                         VST3::StringConvert::convert (high);
	return entry.units.empty () ? ends : ends + " " + entry.units;
}

std::string ParameterTable::listText () const
{
	std::string list;
	for (const auto& [tag, entry] : entries)
		list += (list.empty () ? "" : ", ") + std::to_string (tag) + " " + entry.title;
	return list;
}

bool ParameterTable::findTag (const std::string& key, uint32_t& tag) const
{
	int64_t id = 0;
	// A key that parses as an integer is read only as an id, never as a title. A number outside 0
	// to UINT32_MAX, or one not in the table, fails instead of falling back to the titles.
	if (parseInteger (key, id))
	{
		tag = static_cast<uint32_t> (id);
		return id >= 0 && id <= UINT32_MAX && has (tag);
	}
	// When titles differ only in case, the first match in id order wins.
	for (const auto& [candidate, entry] : entries)
	{
		if (lowerCase (entry.title) == lowerCase (key))
		{
			tag = candidate;
			return true;
		}
	}
	return false;
}

bool ParameterTable::inRange (uint32_t tag, double plain) const
{
	// The plain ends come from the normalized ends 0 and 1, which may map to a descending range;
	// min and max cover both orders.
	const double low = controller.normalizedParamToPlain (tag, 0.);
	const double high = controller.normalizedParamToPlain (tag, 1.);
	// The ends as the plug-in computes them may miss the round figures by
	// a rounding step.
	const double slack = 1e-9 * std::max ({1., std::fabs (low), std::fabs (high)});
	// The slack is relative to the larger end: for 20 to 20000 it is 2e-5, so 20000.00001 still
	// passes.
	return plain >= std::min (low, high) - slack && plain <= std::max (low, high) + slack;
}

bool ParameterTable::resolve (const ParamSetting& setting, std::pair<uint32_t, double>& value,
                              std::string& error) const
{
	const std::string bad = "bad --param '" + setting.argument + "': ";
	uint32_t tag = 0;
	if (!findTag (setting.key, tag))
	{
		error =
		    bad + "the plug-in has no parameter '" + setting.key + "' (it has " + listText () + ")";
		return false;
	}
	const ParameterEntry& entry = entries.at (tag);
	const std::string range = entry.title + " takes " + rangeText (tag);

	// A bare number after an id is a normalized value, as in automation files.
	int64_t id = 0;
	double normalized = 0.;
	// Only an integer key with a real value takes this path: '1=0.5' is normalized, while
	// 'Frequency=0.5' goes to the plug-in's own parsing below.
	if (parseInteger (setting.key, id) && parseReal (setting.value, normalized))
	{
		if (normalized < 0. || normalized > 1.)
		{
			String128 example {};
			controller.getParamStringByValue (tag, entry.defaultValue, example);
			error = bad + "a number after an id is normalized, from 0 to 1 (" + range +
			        "; give a value in its own words with its unit, as " + std::to_string (tag) +
			        "=" + VST3::StringConvert::convert (example) + entry.units + ")";
			return false;
		}
		value = {tag, normalized};
		return true;
	}

	// Anything else is read as the plug-in reads a typed value.
	double plain = 0.;
	// The leading number decides which failure is reported, and it is range-checked once the
	// plug-in accepts the text.
	const LeadingNumber number = leadingNumber (setting.value, plain);
	const std::string quoted = "'" + setting.value + "'";
	const std::u16string wide = VST3::StringConvert::convert (setting.value);
	String128 text {};
	if (number == LeadingNumber::notFinite)
		error = bad + quoted + " is no finite number (" + range + ")";
	else if (wide.size () >= 128)
		error = bad + "the value is longer than any the plug-in reads (" + range + ")";
	else
	{
		std::copy (wide.begin (), wide.end (), text);
		// Chooses the failure wording: a stepped parameter gets 'not one of its settings', a text
		// without a leading number gets 'not a number', and anything else gets 'not a value it
		// reads'.
		const char* reason = entry.stepCount > 0             ? " is not one of its settings ("
		                     : number == LeadingNumber::none ? " is not a number ("
		                                                     : " is not a value it reads (";
		if (controller.getParamValueByString (tag, text, normalized) != kResultTrue)
			error = bad + quoted + reason + range + ")";
		else if (number == LeadingNumber::finite && !inRange (tag, plain))
			error = bad + quoted + " lies outside the range (" + range + ")";
		else
		{
			value = {tag, normalized};
			return true;
		}
	}
	return false;
}

} // namespace zyhost
