// The tweening library and the two skeletal-animation runtimes.
#include "platform/sdk/standin/Skeleton.h"
#include "platform/sdk/standin/Tween.h"
#include "script/registry/Platform.h"

namespace kvl::registry::sdk_wraps {

using namespace kvl::lua;
using namespace kvl::sdk::standin;
namespace sk = kvl::sdk::standin;
using engine::Behaviour;
using engine::Graphic;

namespace {

constexpr EnumValue<Ease> kEase[] = {{"Unset", Ease::Unset},         {"Linear", Ease::Linear},
                                     {"InSine", Ease::InSine},       {"OutSine", Ease::OutSine},
                                     {"InOutSine", Ease::InOutSine}, {"InQuad", Ease::InQuad},
                                     {"OutQuad", Ease::OutQuad},     {"InOutQuad", Ease::InOutQuad},
                                     {"OutBack", Ease::OutBack},     {"OutBounce", Ease::OutBounce}};
constexpr EnumValue<LoopType> kLoopType[] = {
    {"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}, {"Incremental", LoopType::Incremental}};
constexpr EnumValue<RotateMode> kRotateMode[] = {{"Fast", RotateMode::Fast},
                                                 {"FastBeyond360", RotateMode::FastBeyond360},
                                                 {"WorldAxisAdd", RotateMode::WorldAxisAdd},
                                                 {"LocalAxisAdd", RotateMode::LocalAxisAdd}};
constexpr EnumValue<PathType> kPathType[] = {{"Linear", PathType::Linear}, {"CatmullRom", PathType::CatmullRom}};
constexpr EnumValue<PathMode> kPathMode[] = {{"Ignore", PathMode::Ignore},
                                             {"Full3D", PathMode::Full3D},
                                             {"TopDown2D", PathMode::TopDown2D},
                                             {"Sidescroller2D", PathMode::Sidescroller2D}};
constexpr EnumValue<ScrambleMode> kScrambleMode[] = {
    {"None", ScrambleMode::None},           {"All", ScrambleMode::All},
    {"Uppercase", ScrambleMode::Uppercase}, {"Lowercase", ScrambleMode::Lowercase},
    {"Numerals", ScrambleMode::Numerals},   {"Custom", ScrambleMode::Custom}};
constexpr EnumValue<AxisConstraint> kAxisConstraint[] = {{"None", AxisConstraint::None},
                                                         {"X", AxisConstraint::X},
                                                         {"Y", AxisConstraint::Y},
                                                         {"Z", AxisConstraint::Z},
                                                         {"W", AxisConstraint::W}};
constexpr EnumValue<UpdateType> kUpdateType[] = {{"Normal", UpdateType::Normal},
                                                 {"Late", UpdateType::Late},
                                                 {"Fixed", UpdateType::Fixed},
                                                 {"Manual", UpdateType::Manual}};
constexpr EnumValue<TweenType> kTweenType[] = {
    {"Tweener", TweenType::Tweener}, {"Sequence", TweenType::Sequence}, {"Callback", TweenType::Callback}};
constexpr EnumValue<LogBehaviour> kLogBehaviour[] = {{"Default", LogBehaviour::Default},
                                                     {"Verbose", LogBehaviour::Verbose},
                                                     {"ErrorsOnly", LogBehaviour::ErrorsOnly}};
constexpr EnumValue<AutoPlay> kAutoPlay[] = {{"None", AutoPlay::None},
                                             {"AutoPlaySequences", AutoPlay::AutoPlaySequences},
                                             {"AutoPlayTweeners", AutoPlay::AutoPlayTweeners},
                                             {"All", AutoPlay::All}};

// Members every tween class offers.
template <class T, class Base>
void TweenClass(LuaState& s, const Place& p, Entry ctor = nullptr) {
  ClassTable<T, Base>(s, p)
      .Fn("Play", Function<T, &T::Play>)
      .Fn("Pause", Function<T, &T::Pause>)
      .Fn("Restart", Function<T, &T::Restart>)
      .Fn("Goto", Function<T, &T::Goto>)
      .Fn("Complete", Function<T, &T::Complete>)
      .Fn("Kill", Function<T, &T::Kill>)
      .Fn("IsActive", Function<T, &T::IsActive>)
      .Fn("IsPlaying", Function<T, &T::IsPlaying>)
      .Fn("IsComplete", Function<T, &T::IsComplete>)
      .Fn("Duration", Function<T, &T::Duration>)
      .Fn("Elapsed", Function<T, &T::Elapsed>)
      .Meta(ctor)
      .template Var<&T::id>("id")
      .template Var<&T::loops>("loops")
      .template Var<&T::ease>("ease")
      .template ReadOnly<&T::tweenType>("tweenType");
}

std::string ArmatureName(Armature& a) { return a.name(); }
std::string BuildName(AnimationPlayer& a) { return a.lastAnimationName(); }

}  // namespace

void BindEase(LuaState& s, const Place& p) { EnumOf<Ease, kEase>(s, p); }
void BindLoopType(LuaState& s, const Place& p) { EnumOf<LoopType, kLoopType>(s, p); }
void BindRotateMode(LuaState& s, const Place& p) { EnumOf<RotateMode, kRotateMode>(s, p); }
void BindPathType(LuaState& s, const Place& p) { EnumOf<PathType, kPathType>(s, p); }
void BindPathMode(LuaState& s, const Place& p) { EnumOf<PathMode, kPathMode>(s, p); }
void BindScrambleMode(LuaState& s, const Place& p) { EnumOf<ScrambleMode, kScrambleMode>(s, p); }
void BindAxisConstraint(LuaState& s, const Place& p) { EnumOf<AxisConstraint, kAxisConstraint>(s, p); }
void BindUpdateType(LuaState& s, const Place& p) { EnumOf<UpdateType, kUpdateType>(s, p); }
void BindTweenType(LuaState& s, const Place& p) { EnumOf<TweenType, kTweenType>(s, p); }
void BindLogBehaviour(LuaState& s, const Place& p) { EnumOf<LogBehaviour, kLogBehaviour>(s, p); }
void BindAutoPlay(LuaState& s, const Place& p) { EnumOf<AutoPlay, kAutoPlay>(s, p); }

void BindTween(LuaState& s, const Place& p) { TweenClass<Tween, Root>(s, p); }
void BindTweener(LuaState& s, const Place& p) { TweenClass<Tweener, Tween>(s, p); }
void BindTweenerCore(LuaState& s, const Place& p) {
  ClassTable<TweenerCore, Tweener>(s, p)
      .Fn("Value", Function<TweenerCore, &TweenerCore::Value>)
      .Meta(Constructors<TweenerCore, New<float>>)
      .Var<&TweenerCore::startValue>("startValue")
      .Var<&TweenerCore::endValue>("endValue");
}

void BindSequence(LuaState& s, const Place& p) {
  ClassTable<Sequence, Tween>(s, p)
      .Fn("Append", Function<Sequence, &Sequence::Append>)
      .Fn("AppendInterval", Function<Sequence, &Sequence::AppendInterval>)
      .Meta()
      .ReadOnly<&Sequence::count>("count");
}

void BindTweenParams(LuaState& s, const Place& p) {
  using T = TweenParams;
  ClassTable<T>(s, p)
      .Meta(Constructors<T, New<>>)
      .Var<&T::ease>("ease")
      .Var<&T::loops>("loops")
      .Var<&T::loopType>("loopType")
      .Var<&T::delay>("delay");
}

void BindTweenPath(LuaState& s, const Place& p) {
  using T = TweenPath;
  ClassTable<T>(s, p)
      .Meta(Constructors<T, New<>>)
      .Var<&T::pathType>("pathType")
      .Var<&T::waypoints>("waypoints")
      .ReadOnly<&T::count>("count");
}

void BindTweenAnimation(LuaState& s, const Place& p) {
  using T = TweenAnimation;
  ClassTable<T, Behaviour>(s, p)
      .Meta()
      .Var<&T::duration>("duration")
      .Var<&T::delay>("delay")
      .Var<&T::easeType>("easeType")
      .Var<&T::loops>("loops")
      .Var<&T::autoPlay>("autoPlay");
}

void BindTweenManager(LuaState& s, const Place& p) {
  using M = TweenManager;
  StaticLib(s, p)
      .Fn("Create", Function<M, &M::Create>)
      .Fn("CreateSequence", Function<M, &M::CreateSequence>)
      .Fn("Update", Function<M, &M::Update>)
      .Fn("TotalPlayingTweens", Function<M, &M::TotalPlayingTweens>)
      .Fn("KillAll", Function<M, &M::KillAll>)
      .Fn("PauseAll", Function<M, &M::PauseAll>)
      .Fn("PlayAll", Function<M, &M::PlayAll>);
}

void BindTweenDefaults(LuaState& s, const Place& p) {
  using D = TweenDefaults;
  StaticLib(s, p)
      .Var<&D::defaultEaseType, &D::set_defaultEaseType>("defaultEaseType")
      .Var<&D::defaultAutoKill, &D::set_defaultAutoKill>("defaultAutoKill")
      .Var<&D::timeScale, &D::set_timeScale>("timeScale");
}

void BindTweenPlugin(LuaState& s, const Place& p) {
  ClassTable<TweenPlugin>(s, p).Meta(Constructors<TweenPlugin, New<>>).Var<&TweenPlugin::name>("name");
}
void BindNoOptions(LuaState& s, const Place& p) { ClassWithNew<NoOptions>(s, p); }
void BindFloatOptions(LuaState& s, const Place& p) {
  ClassTable<FloatOptions>(s, p).Meta(Constructors<FloatOptions, New<>>).Var<&FloatOptions::snapping>("snapping");
}
void BindVectorOptions(LuaState& s, const Place& p) {
  using O = VectorOptions;
  ClassTable<O>(s, p).Meta(Constructors<O, New<>>).Var<&O::axisConstraint>("axisConstraint").Var<&O::snapping>(
      "snapping");
}
void BindColorOptions(LuaState& s, const Place& p) {
  ClassTable<ColorOptions>(s, p).Meta(Constructors<ColorOptions, New<>>).Var<&ColorOptions::alphaOnly>("alphaOnly");
}
void BindStringOptions(LuaState& s, const Place& p) {
  using O = StringOptions;
  ClassTable<O>(s, p)
      .Meta(Constructors<O, New<>>)
      .Var<&O::richTextEnabled>("richTextEnabled")
      .Var<&O::scrambleMode>("scrambleMode");
}
void BindPathOptions(LuaState& s, const Place& p) {
  using O = PathOptions;
  ClassTable<O>(s, p).Meta(Constructors<O, New<>>).Var<&O::mode>("mode").Var<&O::isClosedPath>("isClosedPath");
}

void BindEaseFunctions(LuaState& s, const Place& p) {
  StaticLib(s, p).Fn("Evaluate", Function<EaseFunctions, &EaseFunctions::Evaluate>);
}

// ---------------------------------------------------------------- first runtime

void BindSkeleton(LuaState& s, const Place& p) {
  using K = Skeleton;
  ClassTable<K>(s, p)
      .Fn("SetToSetupPose", Function<K, &K::SetToSetupPose>)
      .Meta()
      .Var<&K::x>("x")
      .Var<&K::y>("y")
      .Var<&K::scaleX>("scaleX")
      .Var<&K::scaleY>("scaleY")
      .Var<&K::skinName>("skinName");
}

void BindSkeletonAnimationState(LuaState& s, const Place& p) {
  using A = sk::AnimationState;
  ClassTable<A>(s, p)
      .Fn("SetAnimation", Function<A, &A::SetAnimation>)
      .Fn("GetCurrent", Function<A, &A::GetCurrent>)
      .Fn("ClearTracks", Function<A, &A::ClearTracks>)
      .Fn("ClearTrack", Function<A, &A::ClearTrack>)
      .Fn("IsLooping", Function<A, &A::IsLooping>)
      .Meta()
      .Var<&A::timeScale>("timeScale");
}

void BindSkeletonAnimation(LuaState& s, const Place& p) {
  using A = SkeletonAnimation;
  ClassTable<A, Behaviour>(s, p)
      .Meta()
      .Var<&A::skeletonDataAsset>("skeletonDataAsset")
      .Var<&A::AnimationName>("AnimationName")
      .Var<&A::loop>("loop")
      .Var<&A::timeScale>("timeScale")
      .Member<&A::skeleton>("skeleton")
      .Member<&A::state>("state");
}

void BindSkeletonGraphic(LuaState& s, const Place& p) {
  using G = SkeletonGraphic;
  ClassTable<G, Graphic>(s, p)
      .Meta()
      .Var<&G::skeletonDataAsset>("skeletonDataAsset")
      .Var<&G::startingAnimation>("startingAnimation")
      .Var<&G::startingLoop>("startingLoop")
      .Var<&G::timeScale>("timeScale");
}

void BindSkeletonDataAsset(LuaState& s, const Place& p) {
  ClassTable<SkeletonDataAsset, engine::Object>(s, p).Meta().Var<&SkeletonDataAsset::scale>("scale");
}

// ---------------------------------------------------------------- second runtime

void BindArmature(LuaState& s, const Place& p) {
  ClassTable<Armature>(s, p)
      .Meta()
      .ReadOnly<&ArmatureName>("name")
      .ReadOnly<&Armature::boneCount>("boneCount")
      .ReadOnly<&Armature::slotCount>("slotCount");
}

void BindArmatureComponent(LuaState& s, const Place& p) {
  using A = ArmatureComponent;
  ClassTable<A, Behaviour>(s, p)
      .Meta()
      .Var<&A::armatureName>("armatureName")
      .Var<&A::animationName>("animationName")
      .Var<&A::timeScale>("timeScale");
}

void BindBone2(LuaState& s, const Place& p) {
  ClassTable<Bone>(s, p).Meta(Constructors<Bone, New<std::string>>).Var<&Bone::name>("name").Var<&Bone::visible>(
      "visible");
}

void BindSlot2(LuaState& s, const Place& p) {
  ClassTable<Slot>(s, p).Meta(Constructors<Slot, New<std::string>>).Var<&Slot::name>("name").Var<&Slot::displayIndex>(
      "displayIndex");
}

void BindAnimationPlayer(LuaState& s, const Place& p) {
  using A = AnimationPlayer;
  ClassTable<A>(s, p)
      .Fn("Play", Function<A, &A::Play>)
      .Fn("Stop", Function<A, &A::Stop>)
      .Meta()
      .ReadOnly<&A::isPlaying>("isPlaying")
      .ReadOnly<&BuildName>("lastAnimationName")
      .Var<&A::timeScale>("timeScale");
}

void BindAnimationState2(LuaState& s, const Place& p) {
  using A = AnimationState2;
  ClassTable<A>(s, p)
      .Meta(Constructors<A, New<>>)
      .Var<&A::name>("name")
      .Var<&A::playTimes>("playTimes")
      .Var<&A::timeScale>("timeScale");
}

void BindAnimationData(LuaState& s, const Place& p) {
  using A = AnimationData;
  ClassTable<A>(s, p)
      .Meta(Constructors<A, New<>>)
      .Var<&A::name>("name")
      .Var<&A::duration>("duration")
      .Var<&A::playTimes>("playTimes");
}

void BindArmatureData(LuaState& s, const Place& p) {
  using A = ArmatureData;
  ClassTable<A>(s, p)
      .Meta(Constructors<A, New<>>)
      .Var<&A::name>("name")
      .Var<&A::frameRate>("frameRate")
      .Var<&A::bones>("bones")
      .Var<&A::slots>("slots")
      .Var<&A::animations>("animations");
}

void BindBoneData(LuaState& s, const Place& p) {
  using B = BoneData;
  ClassTable<B>(s, p)
      .Meta(Constructors<B, New<>>)
      .Var<&B::name>("name")
      .Var<&B::parent>("parent")
      .Var<&B::length>("length");
}

void BindSlotData(LuaState& s, const Place& p) {
  using D = SlotData;
  ClassTable<D>(s, p).Meta(Constructors<D, New<>>).Var<&D::name>("name").Var<&D::parent>("parent").Var<&D::zOrder>(
      "zOrder");
}

void BindEventObject(LuaState& s, const Place& p) {
  using E = EventObject;
  ClassTable<E>(s, p).Meta(Constructors<E, New<>>).Var<&E::type>("type").Var<&E::name>("name");
}

void BindFactory(LuaState& s, const Place& p) {
  using F = Factory;
  ClassTable<F>(s, p)
      .Fn("AddArmatureData", Function<F, &F::AddArmatureData>)
      .Fn("BuildArmature", Function<F, &F::BuildArmature>)
      .Fn("Clear", Function<F, &F::Clear>)
      .Meta();
}

void BindTextureAtlasData(LuaState& s, const Place& p) {
  using T = TextureAtlasData;
  ClassTable<T>(s, p)
      .Meta(Constructors<T, New<>>)
      .Var<&T::name>("name")
      .Var<&T::imagePath>("imagePath")
      .Var<&T::width>("width")
      .Var<&T::height>("height");
}

void BindDataAsset(LuaState& s, const Place& p) {
  ClassTable<DataAsset, engine::Object>(s, p)
      .Meta()
      .Var<&DataAsset::dataPath>("dataPath")
      .Var<&DataAsset::textureAtlases>("textureAtlases");
}

void BindAtlasEntry(LuaState& s, const Place& p) {
  using E = DataAsset::AtlasEntry;
  ClassTable<E>(s, p).Meta(Constructors<E, New<>>).Var<&E::name>("name").Var<&E::path>("path");
}

}  // namespace kvl::registry::sdk_wraps
