#pragma once
// The engine's object model for scripts: making scene objects, adding and finding
// their components by class, cloning, and finding components in the loaded scenes.
//
// Classes are named by their type objects (typeof(C)); the GetComponent family also
// takes the class name as registered ("C", or its full name "ns.C").  A query for C
// matches components of C and of classes derived from it, through the class
// descriptors' typed casts.  Components are handed over as the script objects of
// their most derived bound class; absent and destroyed ones as nil.
//
// Every function here is a finished member (Guarded, with its count checks); the
// module tree registers them on the engine's classes.
#include <lua.hpp>

#include "platform/lua/LuaGuard.h"

namespace kvl::lua {

// GameObject.New([name[, typeof(C)...]]): a new active root object named
// "New Game Object" by default, with components of the classes given, in order;
// typeof(engine.RectTransform) makes it an interface element.  Every class is
// checked before anything is made.
extern const Entry NewGameObject;

// go:AddComponent(typeof(C)): the new component.  A class that cannot be added
// raises "cannot add <class>: <reason>".
extern const Entry AddComponent;

// On a scene object or on any of its components (the component's object):
//   GetComponent(C)                              first match or nil
//   GetComponents(C)                             array of the matches
//   GetComponentInChildren(C[, includeInactive]) the object, then its descendants
//                                                depth first; inactive objects only
//                                                with includeInactive
//   GetComponentsInChildren(C[, includeInactive])
//   GetComponentInParent(C)                      the object, then its ancestors
extern const Entry GetComponent;
extern const Entry GetComponents;
extern const Entry GetComponentInChildren;
extern const Entry GetComponentsInChildren;
extern const Entry GetComponentInParent;

// engine.Object.Instantiate(original[, parent]): a copy of a scene object (or of
// the object of a component, returning the copy's matching component) with its
// children, components and their script-visible variables; references into the
// copied hierarchy point at the copies.  The copy is named "<name>(Clone)", keeps
// the original's world placement (its local placement under `parent` when given)
// and wakes only once it is complete.
extern const Entry Instantiate;

// engine.Object.FindObjectOfType(C) / FindObjectsOfType(C): components of C on the
// objects active in the loaded scenes, in creation order.
extern const Entry FindObjectOfType;
extern const Entry FindObjectsOfType;

}  // namespace kvl::lua
