import { describe, expect, it } from 'vitest'
import { builtInSettings, cardOf, lifetimeText, mergeSettings, templateLabel, validLifetime } from './platformSettingsRules'

describe('platform settings rules', () => {
  it.each([
    ['90', '1.5 hrs (90 minutes)'],
    ['60', '1 hr (60 minutes)'],
    ['30', '30 min (30 minutes)'],
    ['1440', '1 day'],
    ['10080', '7 days'],
    ['43200', '30 days (43,200 minutes)'],
    ['0', '7 days'],
    ['soon', '7 days'],
    [undefined, '7 days'],
  ])('reads a lifetime of %s as "%s"', (value, text) => {
    expect(lifetimeText(value)).toBe(text)
  })

  it('keeps the built-in lifetime when the server list lacks it', () => {
    const merged = mergeSettings([{ id: 'x', settingName: 'maintenance_mode', value: 'true' }])
    expect(lifetimeText(merged.find((s) => s.settingName === 'token_lifetime_minutes')?.value)).toBe('7 days')
    expect(merged.find((s) => s.settingName === 'maintenance_mode')).toEqual({ id: 'x', settingName: 'maintenance_mode', value: 'true' })
  })

  it('neither shows nor sends names the page does not know', () => {
    const merged = mergeSettings([{ settingName: 'legacy_flag', value: '1' }, { settingName: 'announcement_text', value: 'Hi' }])
    expect(merged.map((s) => s.settingName)).toEqual(builtInSettings.map((s) => s.settingName))
    expect(merged.find((s) => s.settingName === 'announcement_text')?.value).toBe('Hi')
  })

  it.each([
    ['signup_email_subject', 'Signup EMAIL SUBJECT'],
    ['blocked_email_body', 'Blocked EMAIL BODY'],
    ['weekly_digest_email', 'Weekly Digest EMAIL'],
  ])('labels %s as "%s"', (name, label) => {
    expect(templateLabel(name)).toBe(label)
  })

  it.each([
    ['token_lifetime_minutes', 'security'],
    ['apk_download_url', 'mobile'],
    ['signup_email_body', 'email'],
    ['announcement_text', 'system'],
    ['notifications_enabled', 'system'],
    ['something_else', null],
  ])('sorts %s into the %s card', (name, card) => {
    expect(cardOf(name)).toBe(card)
  })

  it.each([
    ['1', true],
    ['525600', true],
    ['0', false],
    ['-5', false],
    ['1.5', false],
    ['abc', false],
    ['525601', false],
  ])('takes %s minutes as a lifetime: %s', (value, ok) => {
    expect(validLifetime(value)).toBe(ok)
  })
})
