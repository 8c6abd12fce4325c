import { describe, expect, it } from 'vitest'
import {
  applyPreset,
  arrivalToast,
  capMessage,
  emptySmtpForm,
  readRecipients,
  relativeTime,
  replySubject,
  smtpBody,
  type PresetKey,
} from './outreachRules'

describe('mailbox presets', () => {
  it.each<[PresetKey, { smtpHost: string; smtpPort: string; smtpSecure: boolean; imapHost: string; imapPort: string }]>([
    ['other', { smtpHost: '', smtpPort: '587', smtpSecure: false, imapHost: '', imapPort: '993' }],
    ['yahoo', { smtpHost: 'smtp.mail.yahoo.com', smtpPort: '465', smtpSecure: true, imapHost: 'imap.mail.yahoo.com', imapPort: '993' }],
    ['outlook', { smtpHost: 'smtp.office365.com', smtpPort: '587', smtpSecure: false, imapHost: 'outlook.office365.com', imapPort: '993' }],
  ])('%s copies its servers and keeps what was typed', (key, servers) => {
    const typed = { ...emptySmtpForm(), emailAddress: 'me@x.com', displayName: 'Me', smtpPassword: 'pw' }
    expect(applyPreset(typed, key)).toEqual({ ...typed, ...servers })
  })
})

describe('smtpBody', () => {
  it('sends whole-number ports and leaves empty optional fields out', () => {
    const form = { ...emptySmtpForm(), emailAddress: ' me@x.com ', smtpPassword: ' pw ', imapHost: '', imapPort: '' }
    expect(smtpBody(form)).toEqual({ emailAddress: 'me@x.com', smtpHost: 'smtp.gmail.com', smtpPort: 587, smtpSecure: false, smtpPassword: ' pw ' })
    expect(smtpBody({ ...emptySmtpForm(), displayName: 'Sales', emailAddress: 'a@b.co', smtpPassword: 'p' })).toMatchObject({
      displayName: 'Sales',
      imapHost: 'imap.gmail.com',
      imapPort: 993,
    })
  })
})

describe('arrivalToast', () => {
  it.each([
    ['?connected=gmail', { kind: 'success', text: 'Gmail account connected!' }],
    ['?connected=outlook', { kind: 'success', text: 'Outlook account connected!' }],
    ['?connected=yahoo', { kind: 'success', text: 'yahoo account connected!' }],
    ['?error=invalid_address', { kind: 'error', text: 'Connection failed: invalid address' }],
    ['?error=access_denied', { kind: 'error', text: 'Connection failed: access denied' }],
    ['?tab=1', null],
  ])('%s', (search, toast) => expect(arrivalToast(search)).toEqual(toast))
})

describe('replySubject', () => {
  it.each([
    ['Re: Viewing', 'Re: Viewing'],
    ['Viewing', 'Re: Viewing'],
    ['re: lower', 'Re: re: lower'],
  ])('%s → %s', (last, reply) => expect(replySubject(last)).toBe(reply))
})

describe('relativeTime', () => {
  const now = Date.parse('2027-01-15T12:00:00Z')
  it.each([
    ['2027-01-15T11:59:30Z', 'just now'],
    ['2027-01-15T11:15:00Z', '45m ago'],
    ['2027-01-15T06:30:00Z', '5h ago'],
  ])('%s', (at, text) => expect(relativeTime(at, now)).toBe(text))
  it('gives the local date after a day', () => {
    expect(relativeTime('2027-01-10T12:00:00Z', now)).toBe(new Date('2027-01-10T12:00:00Z').toLocaleDateString())
  })
})

describe('readRecipients', () => {
  it('keeps the first 10 of 12 rows and says so', () => {
    const rows = Array.from({ length: 12 }, (_, i) => `P${i + 1},p${i + 1}@x.com`)
    const { recipients, capped } = readRecipients(['name,to', ...rows].join('\n'))
    expect(capped).toBe(true)
    expect(recipients.map((r) => r.to)).toEqual(Array.from({ length: 10 }, (_, i) => `p${i + 1}@x.com`))
    expect(capMessage).toBe('Only the first 10 rows will be sent — a batch is capped at 10 recipients')
  })
  it('reads quotes, CRLF, blank lines and an optional cc', () => {
    const text = 'name,to,cc\r\n"Smith, Jo",jo@x.com,\r\n\r\n"Say ""hi""" , hi@x.com , boss@x.com\r\n,no-name@x.com\r\nNobody,,\r\n'
    expect(readRecipients(text)).toEqual({
      recipients: [
        { name: 'Smith, Jo', to: 'jo@x.com' },
        { name: 'Say "hi"', to: 'hi@x.com', cc: 'boss@x.com' },
        { name: '', to: 'no-name@x.com' },
      ],
      capped: false,
    })
  })
  it('reads a file a spreadsheet saved with semicolons, a byte-order mark first', () => {
    expect(readRecipients('\ufeffname;to;cc\r\nMüller, Jo;jo@x.de;\r\n').recipients).toEqual([{ name: 'Müller, Jo', to: 'jo@x.de' }])
  })
  it.each([
    ['Name,To,Cc\nA,a@x.com,'],
    [''],
    ['\n\n'],
  ])('gives no recipients for %j', (text) => expect(readRecipients(text).recipients).toEqual([]))
})
