/*
 * Shows a plug-in's editor view in a top-level X11 window and captures the window as a PNG. open
 * checks that the view supports X11 embedding, applies any content scale, and makes this object
 * the view's frame. It then creates an override-redirect window of the view's size, attaches the
 * view, and tells each child window that it is embedded; each failing step undoes the earlier
 * ones. close, also run by the destructor, detaches the view before the window is destroyed.
 * capture reads the window's pixels into a Capture, whose PNG writers go through a cairo surface.
 */
#include "tools/hostkit/editorwindow.h"

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <algorithm>

using namespace Steinberg;

namespace zyhost {

namespace {

// XEMBED: the embedder tells the client window that it has been embedded,
// upon which the client maps itself.
constexpr long kXEmbedEmbeddedNotify = 0;
constexpr long kXEmbedVersion = 0;

} // namespace

EditorWindow::EditorWindow (Display* display, RunLoop* runLoop)
: display (display), runLoop (runLoop)
{
}

EditorWindow::~EditorWindow ()
{
	// Detaches a view still attached and destroys its window.
	close ();
}

bool EditorWindow::open (IPlugView* plugView, std::string& error, int x, int y, float contentScale)
{
	if (!display || !plugView)
	{
		error = "no X display or no view";
		return false;
	}
	if (plugView->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
	{
		error = "the view does not support X11 embedding";
		return false;
	}
	view = plugView;
	// A scale of 1 makes no call, so a view without scale support still opens at that scale.
	if (contentScale != 1.f)
	{
		FUnknownPtr<IPlugViewContentScaleSupport> scaling (view);
		if (!scaling || scaling->setContentScaleFactor (contentScale) != kResultTrue)
		{
			error = "the view refuses the content scale";
			view = nullptr;
			return false;
		}
	}
	if (view->setFrame (this) != kResultTrue)
	{
		error = "setFrame failed";
		view = nullptr;
		return false;
	}
	// The window takes the view's size at open; a zero or negative side fails before any window
	// exists, and the frame is cleared again.
	if (view->getSize (&viewSize) != kResultTrue || viewSize.getWidth () <= 0 ||
	    viewSize.getHeight () <= 0)
	{
		error = "the view has no size";
		view->setFrame (nullptr);
		view = nullptr;
		return false;
	}

	const int screen = DefaultScreen (display);
	XSetWindowAttributes attributes {};
	attributes.background_pixel = BlackPixel (display, screen);
	// no window manager runs under the test display: place the window ourselves
	attributes.override_redirect = True;
	windowId = XCreateWindow (display, RootWindow (display, screen), x, y, viewSize.getWidth (),
	                          viewSize.getHeight (), 0, CopyFromParent, InputOutput, CopyFromParent,
	                          CWBackPixel | CWOverrideRedirect, &attributes);
	XStoreName (display, windowId, "zy Phaser");
	XMapRaised (display, windowId);
	// The sync makes the window exist on the server before its id goes to the view.
	XSync (display, False);

	// The VST 3 API hands an X11 window id over in a pointer.
	// NOLINTNEXTLINE(performance-no-int-to-ptr)
	if (view->attached (reinterpret_cast<void*> (windowId), kPlatformTypeX11EmbedWindowID) !=
	    kResultTrue)
	{
		error = "attached failed";
		view->setFrame (nullptr);
		view = nullptr;
		XDestroyWindow (display, windowId);
		XSync (display, False);
		windowId = 0;
		return false;
	}
	embedChildren ();
	return true;
}

void EditorWindow::embedChildren ()
{
	// Syncing first makes the child windows the view created while attaching show up in the query.
	XSync (display, False);
	Window root = 0, parent = 0;
	Window* children = nullptr;
	unsigned count = 0;
	if (!XQueryTree (display, windowId, &root, &parent, &children, &count))
		return;
	const Atom xembed = XInternAtom (display, "_XEMBED", False);
	for (unsigned i = 0; i < count; ++i)
	{
		XEvent event {};
		event.xclient.type = ClientMessage;
		event.xclient.window = children[i];
		event.xclient.message_type = xembed;
		event.xclient.format = 32;
		// The XEMBED message carries the time, the opcode, a detail left 0, the embedder's window
		// and the protocol version, in data.l[0] to l[4].
		event.xclient.data.l[0] = CurrentTime;
		event.xclient.data.l[1] = kXEmbedEmbeddedNotify;
		event.xclient.data.l[3] = static_cast<long> (windowId);
		event.xclient.data.l[4] = kXEmbedVersion;
		XSendEvent (display, children[i], False, NoEventMask, &event);
		XMapWindow (display, children[i]);
	}
	if (children)
		XFree (children);
	XSync (display, False);
}

void EditorWindow::close ()
{
	if (view)
	{
		// removed comes before setFrame(nullptr) and before the window is destroyed, so the view
		// detaches while its parent window still exists.
		view->removed ();
		view->setFrame (nullptr);
		view = nullptr;
	}
	if (windowId)
	{
		XDestroyWindow (display, windowId);
		XSync (display, False);
		windowId = 0;
	}
}

tresult PLUGIN_API EditorWindow::resizeView (IPlugView* plugView, ViewRect* newSize)
{
	// Only the view held here may resize, and only to a positive size; anything else is refused
	// without changing the window.
	if (!plugView || plugView != view || !newSize || newSize->getWidth () <= 0 ||
	    newSize->getHeight () <= 0)
		return kInvalidArgument;
	// Counts accepted resize requests only.
	++resizeCount;
	viewSize = *newSize;
	if (windowId)
	{
		XResizeWindow (display, windowId, viewSize.getWidth (), viewSize.getHeight ());
		XSync (display, False);
	}
	// The view is told its new size after the window has it, and its answer becomes the result.
	return view->onSize (&viewSize);
}

tresult PLUGIN_API EditorWindow::queryInterface (const TUID iid, void** obj)
{
	// the run loop is part of the frame for the plug-in
	if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid) && runLoop)
	{
		// The caller receives its own reference, as queryInterface requires.
		runLoop->addRef ();
		*obj = static_cast<Linux::IRunLoop*> (runLoop.get ());
		return kResultTrue;
	}
	// Other ids are answered as IPlugFrame and its base interfaces.
	return U::Implements<U::Directly<IPlugFrame>>::queryInterface (iid, obj);
}

bool EditorWindow::capture (Capture& out, std::string& error) const
{
	if (!windowId)
	{
		error = "no window";
		return false;
	}
	XSync (display, False);
	XWindowAttributes attributes {};
	XGetWindowAttributes (display, windowId, &attributes);
	// the server gives only what lies on the screen
	int screenX = 0, screenY = 0;
	Window child = 0;
	XTranslateCoordinates (display, windowId, attributes.root, 0, 0, &screenX, &screenY, &child);
	// Parts beyond the right or bottom edge are cut: a 400 px wide window at x 1800 on a 1920 px
	// screen gives 120 px.
	const int width = std::min (attributes.width, WidthOfScreen (attributes.screen) - screenX);
	const int height = std::min (attributes.height, HeightOfScreen (attributes.screen) - screenY);
	if (width <= 0 || height <= 0)
	{
		error = "the window lies off the screen";
		return false;
	}
	XImage* image = XGetImage (display, windowId, 0, 0, width, height, AllPlanes, ZPixmap);
	if (!image)
	{
		error = "XGetImage failed";
		return false;
	}
	out.width = width;
	out.height = height;
	out.pixels.resize (static_cast<size_t> (out.width) * out.height);
	const unsigned long redMask = image->red_mask, greenMask = image->green_mask,
	                    blueMask = image->blue_mask;
	// Scales a channel to 0..255 by shifting the mask down to its lowest set bit: mask 0xf800
	// gives shift 11 and 31 levels, so a raw value of 31 becomes 255.
	auto component = [] (unsigned long pixel, unsigned long mask) -> uint32_t {
		if (!mask)
			return 0;
		int shift = 0;
		while (!((mask >> shift) & 1))
			++shift;
		const unsigned long bits = mask >> shift;
		return static_cast<uint32_t> (((pixel & mask) >> shift) * 255 / bits);
	};
	for (int y = 0; y < out.height; ++y)
	{
		for (int x = 0; x < out.width; ++x)
		{
			const unsigned long p = XGetPixel (image, x, y);
			// Stored as 0xAARRGGBB with full alpha, the layout cairo's RGB24 reads as one 32-bit
			// word per pixel.
			out.pixels[static_cast<size_t> (y) * out.width + x] =
			    0xff000000u | (component (p, redMask) << 16) | (component (p, greenMask) << 8) |
			    component (p, blueMask);
		}
	}
	XDestroyImage (image);
	return true;
}

namespace {

// The pixels in a cairo image, for its PNG writers.
cairo_surface_t* surfaceOf (const Capture& capture)
{
	cairo_surface_t* surface =
	    cairo_image_surface_create (CAIRO_FORMAT_RGB24, capture.width, capture.height);
	// Flushing before writing the data directly, and marking it dirty afterwards, keeps cairo's
	// view of the surface in step.
	cairo_surface_flush (surface);
	auto* data = cairo_image_surface_get_data (surface);
	const int stride = cairo_image_surface_get_stride (surface);
	for (int y = 0; y < capture.height; ++y)
	{
		// Rows are stride bytes apart, which may be more than width times 4.
		auto* row = reinterpret_cast<uint32_t*> (data + static_cast<size_t> (y) * stride);
		for (int x = 0; x < capture.width; ++x)
			row[x] = capture.at (x, y);
	}
	cairo_surface_mark_dirty (surface);
	return surface;
}

cairo_status_t passOn (void* write, const unsigned char* bytes, unsigned size)
{
	// The closure is the std::function that encodePng passes; a false from it becomes a cairo
	// write error, which ends the encoding.
	const auto& to =
	    *static_cast<const std::function<bool (const unsigned char*, unsigned)>*> (write);
	return to (bytes, size) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

} // namespace

bool Capture::writePng (const std::string& path, std::string& error) const
{
	cairo_surface_t* surface = surfaceOf (*this);
	const cairo_status_t status = cairo_surface_write_to_png (surface, path.c_str ());
	// The surface is destroyed before the status is checked, so it is freed on both paths.
	cairo_surface_destroy (surface);
	if (status != CAIRO_STATUS_SUCCESS)
	{
		error = std::string ("cannot write ") + path + ": " + cairo_status_to_string (status);
		return false;
	}
	return true;
}

bool Capture::encodePng (const std::function<bool (const unsigned char*, unsigned)>& write,
                         std::string& error) const
{
	cairo_surface_t* surface = surfaceOf (*this);
	// cairo hands a write callback no const: the function itself is not changed
	auto* closure = const_cast<std::function<bool (const unsigned char*, unsigned)>*> (&write);
	const cairo_status_t status = cairo_surface_write_to_png_stream (surface, passOn, closure);
	cairo_surface_destroy (surface);
	if (status != CAIRO_STATUS_SUCCESS)
	{
		error = std::string ("cannot make the picture: ") + cairo_status_to_string (status);
		return false;
	}
	return true;
}

} // namespace zyhost
