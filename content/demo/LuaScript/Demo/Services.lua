-- Stages "sign-in" and "purchase": the channel facade against the SDK stand-ins.  The
-- purchase starts once the player is signed in.
local SDKLogin, SDKLoginFailed, SDKPay, SDKPayFailed = 57, 59, 1096, 137
local PRODUCT = "com.trmo.bqsn_33diamond"
-- Inside the engine's editor the platform services never start, and the facade says so.
local NO_SERVICES = "ApiManager has not started"

local purchase = {
  name = "purchase",
  step = function(self)
    if self.skipped then return "skipped", self.skipped end
    if self.failure then return false, self.failure end
    if self.receipt then
      if self.receipt == "" then return false, "an empty receipt" end
      return true, string.format("%s bought, receipt of %d bytes (event %d)", PRODUCT, #self.receipt, SDKPay)
    end
  end,
  on = {
    [SDKPay] = function(self, _, receipt) self.receipt = tostring(receipt) end,
    [SDKPayFailed] = function(self, _, ...) self.failure = "pay failed: " .. table.concat({ tostring((...)) }, " ") end,
  },
}

local signIn = {
  name = "sign-in",
  start = function(self)
    local ok, err = pcall(function() channelsdk.ChannelSdk.getInstance():login("Anonymously", "") end)
    if ok then return end
    if not (Application.isEditor and tostring(err):find(NO_SERVICES, 1, true)) then error(err, 0) end
    self.skipped = "the editor starts no platform services (login: " .. NO_SERVICES .. ")"
    purchase.skipped = "the editor starts no platform services"
  end,
  step = function(self)
    if self.skipped then return "skipped", self.skipped end
    if self.failure then
      purchase.failure = "no purchase without a sign-in"
      return false, self.failure
    end
    if self.user then
      local user = self.user
      if user.uid == nil or user.uid == "" then
        purchase.failure = "no purchase without a sign-in"
        return false, "signed in without a user id"
      end
      local order = channelsdk.OrderInfo.New()
      order.goodsID = PRODUCT
      channelsdk.ChannelSdk.getInstance():pay(order, channelsdk.GameRoleInfo.New())
      return true, string.format("user %s (anonymous: %s, event %d)", user.uid, tostring(user.IsAnonymous), SDKLogin)
    end
  end,
  on = {
    [SDKLogin] = function(self, _, user) self.user = user end,
    [SDKLoginFailed] = function(self, _, text, code)
      self.failure = "sign-in failed: " .. tostring(text) .. " " .. tostring(code or "")
    end,
  },
}

return { signIn = signIn, purchase = purchase }
