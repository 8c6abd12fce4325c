import { describe, expect, it } from 'vitest'
import { billBody, billCards, billFormReady, billRange, bulkTexts, overdueText, pillClass, type BillForm } from './billRules'

const form: BillForm = { title: '  Internet  ', amount: '49.5', supplierId: 's1', issueDate: '2026-06-01', dueDate: '2026-06-30', notes: 'June' }

describe('bill cards', () => {
  it.each([
    ['no bills', [], { total: 0, outstanding: 0, overdue: 0, paid: 0 }],
    [
      'paid bills left out of Outstanding',
      [
        { status: 'Pending', amountDue: 100 },
        { status: 'Partial', amountDue: 300 },
        { status: 'Overdue', amountDue: 50.25 },
        { status: 'Overdue', amountDue: 0.1 },
        { status: 'Paid', amountDue: 0 },
        { status: 'Paid', amountDue: 999 },
      ],
      { total: 6, outstanding: 450.35, overdue: 2, paid: 2 },
    ],
  ])('%s', (_, bills, cards) => {
    expect(billCards(bills)).toEqual(cards)
  })
})

describe('billRange', () => {
  const now = new Date(2026, 5, 15, 23, 30)
  it.each([
    ['all', '', '', {}],
    ['custom', '', '', {}],
    ['custom', '2026-06-01', '', { from: '2026-06-01', to: undefined }],
    ['daily', '', '', { from: '2026-06-15', to: '2026-06-15' }],
    ['yearly', '', '', { from: '2026-01-01', to: '2026-06-15' }],
  ])('%s (%s..%s)', (mode, start, end, range) => {
    expect(billRange(mode, start, end, now)).toEqual(range)
  })
})

describe('bill body', () => {
  it('trims the title and sends the amount as a number', () => {
    expect(billBody(form)).toEqual({ title: 'Internet', amount: 49.5, issueDate: '2026-06-01', dueDate: '2026-06-30', supplierId: 's1', notes: 'June' })
  })

  it.each([
    ['kept supplier', { supplier: { id: 's1', name: 'A' } }, 's1', undefined],
    ['kept none', { supplier: null }, '', undefined],
    ['kept name of a deleted supplier', { supplier: { id: null, name: 'Gone' } }, '', undefined],
    ['changed supplier', { supplier: { id: 's1', name: 'A' } }, 's2', 's2'],
    ['supplier removed', { supplier: { id: 's1', name: 'A' } }, '', ''],
  ])('an edit: %s', (_, original, supplierId, sent) => {
    const body = billBody({ ...form, supplierId }, original)
    expect(body.supplierId).toBe(sent)
    expect('supplierId' in body).toBe(sent !== undefined)
  })

  it.each([
    [{}, true],
    [{ title: '   ' }, false],
    [{ amount: '' }, false],
    [{ dueDate: '' }, false],
  ])('Save is ready with %o: %s', (change, ready) => {
    expect(billFormReady({ ...form, ...change })).toBe(ready)
  })
})

describe('texts', () => {
  it('bulk texts in the singular and plural', () => {
    expect(bulkTexts(1)).toEqual({
      title: 'Delete 1 Bill',
      description: 'This will permanently delete 1 supplier bill. This cannot be undone.',
      done: '1 bill deleted',
    })
    expect(bulkTexts(3)).toEqual({
      title: 'Delete 3 Bills',
      description: 'This will permanently delete 3 supplier bills. This cannot be undone.',
      done: '3 bills deleted',
    })
  })

  it('days overdue and pills', () => {
    expect(overdueText(0)).toBe('Current')
    expect(overdueText(45)).toBe('45d overdue')
    expect(pillClass('Overdue')).toContain('red')
    expect(pillClass('Something')).toBe(pillClass('Draft'))
  })
})
