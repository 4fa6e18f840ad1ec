// AAX_Parameters: an effect's parameters as the plug-in declares them and the host reads them. An
// effect-parameters object (proc pointer 0) owns a parameter manager; its EffectInit adds the
// parameters. This layer knows boolean parameters only (with a binary taper and a display that
// names the two values), which is all the plug-in declares.
//
// Host side: Initialize() runs EffectInit; the manager's parameters answer their id, name, steps,
// type, automation flag and the text they show for each value.
//
// Not thread-safe: made, initialised and read on the host's instance-creation thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VardaAAXPanelKit/Shim/SDK/AAX.h"

// The host's id of the bypass parameter every effect may carry.
inline constexpr const char* cDefaultMasterBypassID = "MasterBypassID";

class AAX_IParameter {
 public:
  virtual ~AAX_IParameter() = default;
  virtual std::string Identifier() const = 0;
  virtual std::string Name() const = 0;
  virtual std::uint32_t GetNumberOfSteps() const = 0;
  virtual std::int32_t GetType() const = 0;
  virtual bool Automatable() const = 0;
  // The default value, normalised to 0...1.
  virtual double GetNormalizedDefaultValue() const = 0;
  // The text the host shows for a normalised value.
  virtual std::string GetValueString(double normalizedValue) const = 0;
};

// Maps a bool to the normalised values 0 and 1, and back (at least 0.5 is true).
template <class T>
class AAX_CBinaryTaperDelegate {
 public:
  double ConstrainRealValue(T) const { return 0; }
  double RealToNormalized(T value) const { return value ? 1.0 : 0.0; }
  T NormalizedToReal(double normalized) const { return normalized >= 0.5; }
};

// The text of each of the two values.
template <class T>
class AAX_CBinaryDisplayDelegate {
 public:
  AAX_CBinaryDisplayDelegate(const char* falseText, const char* trueText) : falseText_(falseText), trueText_(trueText) {}
  std::string ValueToString(T value) const { return value ? trueText_ : falseText_; }

 private:
  std::string falseText_;
  std::string trueText_;
};

template <class T>
class AAX_CParameter;

template <>
class AAX_CParameter<bool> final : public AAX_IParameter {
 public:
  AAX_CParameter(const char* identifier, const char* name, bool defaultValue, AAX_CBinaryTaperDelegate<bool> taper,
                 AAX_CBinaryDisplayDelegate<bool> display, bool automatable)
      : identifier_(identifier), name_(name), default_(defaultValue), taper_(taper), display_(std::move(display)),
        automatable_(automatable) {}

  void SetNumberOfSteps(std::uint32_t steps) { steps_ = steps; }
  void SetType(std::int32_t type) { type_ = type; }

  std::string Identifier() const override { return identifier_; }
  std::string Name() const override { return name_; }
  std::uint32_t GetNumberOfSteps() const override { return steps_; }
  std::int32_t GetType() const override { return type_; }
  bool Automatable() const override { return automatable_; }
  double GetNormalizedDefaultValue() const override { return taper_.RealToNormalized(default_); }
  std::string GetValueString(double normalizedValue) const override {
    return display_.ValueToString(taper_.NormalizedToReal(normalizedValue));
  }

 private:
  std::string identifier_;
  std::string name_;
  bool default_;
  AAX_CBinaryTaperDelegate<bool> taper_;
  AAX_CBinaryDisplayDelegate<bool> display_;
  bool automatable_;
  std::uint32_t steps_ = 2;
  std::int32_t type_ = 0;
};

// The parameters of one effect instance, in the order they were added; owns them.
class AAX_CParameterManager {
 public:
  void AddParameter(std::unique_ptr<AAX_IParameter> parameter) { parameters_.push_back(std::move(parameter)); }
  std::size_t NumParameters() const { return parameters_.size(); }
  const AAX_IParameter* GetParameter(std::size_t index) const {
    return index < parameters_.size() ? parameters_[index].get() : nullptr;
  }

 private:
  std::vector<std::unique_ptr<AAX_IParameter>> parameters_;
};

class AAX_CEffectParameters {
 public:
  AAX_CEffectParameters();
  virtual ~AAX_CEffectParameters();
  AAX_CEffectParameters(const AAX_CEffectParameters&) = delete;
  AAX_CEffectParameters& operator=(const AAX_CEffectParameters&) = delete;

  // Host side: runs EffectInit once.
  AAX_Result Initialize() { return EffectInit(); }
  const AAX_CParameterManager& Parameters() const { return mParameterManager; }

 protected:
  virtual AAX_Result EffectInit() { return AAX_SUCCESS; }

  AAX_CParameterManager mParameterManager;
};
