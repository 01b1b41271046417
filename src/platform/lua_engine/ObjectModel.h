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

namespace kvl::lua {

// GameObject.New([name[, typeof(C)...]]): a new active root object named
// "New Game Object" by default, with components of the classes given, in order;
// typeof(engine.RectTransform) makes it an interface element.  Every class is
// checked before anything is made.
int NewGameObject(lua_State* L);

// go:AddComponent(typeof(C)): the new component.  A class that cannot be added
// raises "cannot add <class>: <reason>".
int AddComponent(lua_State* L);

// On a scene object or on any of its components (the component's object):
//   GetComponent(C)                              first match or nil
//   GetComponents(C)                             array of the matches
//   GetComponentInChildren(C[, includeInactive]) the object, then its descendants
//                                                depth first; inactive objects only
//                                                with includeInactive
//   GetComponentsInChildren(C[, includeInactive])
//   GetComponentInParent(C)                      the object, then its ancestors
int GetComponent(lua_State* L);
int GetComponents(lua_State* L);
int GetComponentInChildren(lua_State* L);
int GetComponentsInChildren(lua_State* L);
int GetComponentInParent(lua_State* L);

// engine.Object.Instantiate(original[, parent]): a copy of a scene object (or of
// the object of a component, returning the copy's matching component) with its
// children, components and their script-visible variables; references into the
// copied hierarchy point at the copies.  The copy is named "<name>(Clone)", keeps
// the original's world placement (its local placement under `parent` when given)
// and wakes only once it is complete.
int Instantiate(lua_State* L);

// engine.Object.FindObjectOfType(C) / FindObjectsOfType(C): components of C on the
// objects active in the loaded scenes, in creation order.
int FindObjectOfType(lua_State* L);
int FindObjectsOfType(lua_State* L);

}  // namespace kvl::lua
