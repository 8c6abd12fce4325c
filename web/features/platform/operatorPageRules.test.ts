import { describe, expect, it } from 'vitest'
import { nameAfterPick, otherStatuses, suspendedCount, vendorEmptyText, websiteLink } from './operatorPageRules'
import type { Vendor } from './vendorsSlice'

describe('operator page rules', () => {
  it.each([
    ['all', 'No vendors yet.'],
    ['active', 'No vendors with status "active".'],
    ['suspended', 'No vendors with status "suspended".'],
  ] as const)('empty vendor text for %s', (filter, text) => {
    expect(vendorEmptyText(filter)).toBe(text)
  })

  it('counts the suspended vendors', () => {
    const v = (status: Vendor['status']) => ({ status }) as Vendor
    expect(suspendedCount([])).toBe(0)
    expect(suspendedCount([v('active'), v('suspended'), v('suspended')])).toBe(2)
  })

  it.each([
    ['https://volt.example.com', 'https://volt.example.com'],
    ['HTTP://volt.example.com/a', 'HTTP://volt.example.com/a'],
    [' https://x.test ', 'https://x.test'],
    ['javascript:alert(1)', null],
    ['volt.example.com', null],
    ['data:text/html,hi', null],
    ['', null],
    [null, null],
  ])('website %s links to %s', (website, link) => {
    expect(websiteLink(website)).toBe(link)
  })

  it.each([
    ['Pending', ['Contacted', 'Closed']],
    ['Contacted', ['Pending', 'Closed']],
    ['Closed', ['Pending', 'Contacted']],
  ] as const)('the %s request offers the other statuses only', (current, offered) => {
    expect(otherStatuses(current)).toEqual(offered)
  })

  it.each([
    ['', 'Terms.PDF', 'Terms'],
    ['', 'privacy.pdf', 'privacy'],
    ['', 'notes.pdf.txt', 'notes.pdf.txt'],
    ['  ', 'Terms.pdf', 'Terms'],
    ['Merchant Terms', 'Terms.pdf', 'Merchant Terms'],
  ])('typed %j with the file %s names the document %s', (typed, file, name) => {
    expect(nameAfterPick(typed, file)).toBe(name)
  })
})
