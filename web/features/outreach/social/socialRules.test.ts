import { describe, expect, it } from 'vitest'
import { sampleConversations } from './socialSamples'
import { filterButtons, relativeTime, samplesShown, sendsOnKey, whatsappShown, connectAccount, disconnectAccount, visibleAccounts } from './socialRules'
import { samplePlatformAccounts } from './socialSamples'

const staff = (...codes: string[]) => ({ role: 'staff', permissionCodes: codes })
const owner = { role: 'admin', permissionCodes: [] }

const wa = [
  { contactPhone: '447700900321', contactName: 'Marco Rossi', unreadCount: 2 },
  { contactPhone: '14155550123', contactName: null, unreadCount: '0' },
]

describe('filterButtons', () => {
  it.each([
    [staff('access_whatsapp'), ['All', 'WA']],
    [staff('access_facebook'), ['All', 'FB']],
    [staff('access_instagram', 'access_whatsapp'), ['All', 'WA', 'IG']],
    [owner, ['All', 'WA', 'FB', 'IG']],
    [null, ['All']],
  ])('%j → %j', (user, buttons) => expect(filterButtons(user)).toEqual(buttons))
})

describe('what the list shows', () => {
  it('keeps samples away from a WhatsApp-only user and WhatsApp away from the others', () => {
    expect(samplesShown(staff('access_whatsapp'), 'All', sampleConversations, '')).toEqual([])
    expect(whatsappShown(staff('access_facebook'), 'All', wa, '')).toEqual([])
    expect(whatsappShown(staff('access_whatsapp'), 'All', wa, '')).toHaveLength(2)
    expect(whatsappShown(owner, 'FB', wa, '')).toEqual([])
    expect(samplesShown(owner, 'FB', sampleConversations, '').map((c) => c.platform)).toEqual(['Facebook'])
  })

  it.each([
    ['marco', ['447700900321']],
    ['ROSSI', ['447700900321']],
    ['4155', ['14155550123']],
    ['nobody', []],
    ['  ', ['447700900321', '14155550123']],
  ])('WhatsApp search %j matches %j', (text, phones) => {
    expect(whatsappShown(owner, 'WA', wa, text).map((c) => c.contactPhone)).toEqual(phones)
  })

  it('matches sample conversations by user name', () => {
    expect(samplesShown(owner, 'All', sampleConversations, 'nora').map((c) => c.userName)).toEqual(['Nora Blake'])
  })
})

describe('relativeTime', () => {
  const now = Date.parse('2027-01-15T12:00:00Z')
  it.each([
    ['2027-01-15T11:59:30Z', 'Just now'],
    ['2027-01-15T11:55:00Z', '5m ago'],
    ['2027-01-15T08:59:00Z', '3h ago'],
    ['2027-01-14T12:00:01Z', '23h ago'],
  ])('%s → %s', (iso, text) => expect(relativeTime(iso, now)).toBe(text))

  it('falls back to the local date after a day', () => {
    expect(relativeTime('2027-01-10T12:00:00Z', now)).toBe(new Date('2027-01-10T12:00:00Z').toLocaleDateString())
  })
})

describe('sending keys', () => {
  it.each([
    ['Enter', false, true],
    ['Enter', true, false],
    ['a', false, false],
  ])('%s with shift %s sends: %s', (key, shift, sends) => expect(sendsOnKey(key, shift)).toBe(sends))
})

describe('sample accounts', () => {
  it('connects with a made-up handle, disconnects clearing the posting rights, and hides platforms by code', () => {
    const connected = connectAccount(samplePlatformAccounts, 'acc-twitter').find((a) => a.id === 'acc-twitter')
    expect(connected).toMatchObject({ connected: true, username: '@twitter_account' })
    const off = disconnectAccount(samplePlatformAccounts, 'acc-facebook').find((a) => a.id === 'acc-facebook')
    expect(off).toMatchObject({ connected: false, permissions: { canPost: false, staffIds: [] } })
    expect(visibleAccounts(staff('access_whatsapp'), samplePlatformAccounts).map((a) => a.platform)).toEqual(['Twitter', 'WhatsApp'])
  })
})
