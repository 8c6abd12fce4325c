import { describe, expect, it } from 'vitest'
import {
  ageOf,
  ageText,
  birthDateToSend,
  patientFormError,
  fileNameOf,
  formTotals,
  invoiceBody,
  invoiceFormOf,
  invoiceMoney,
  isPdfLink,
  patientBody,
  patientFormOf,
  planChanged,
  viewableLink,
  type Installment,
  type InvoiceForm,
  type MedicalInvoice,
  type Patient,
} from './medicalRules'

const now = new Date(2026, 11, 16)
const stored: Patient = { id: 'p1', name: 'Ivy', dateOfBirth: '1990-06-15', bloodType: 'AB-', gender: 'Female' }

describe('ages and birth dates', () => {
  it.each([
    ['1990-06-15', 36, '36 yrs'],
    ['1990-06-15T00:00:00.000Z', 36, '36 yrs'],
    [null, null, '—'],
    ['', null, '—'],
    ['not a date', null, '—'],
  ])('%j is shown as %j', (date, age, text) => {
    expect(ageOf(date, now)).toBe(age)
    expect(ageText(date, now)).toBe(text)
  })

  it.each([
    ['0', null, undefined],
    ['', null, undefined],
    ['abc', null, undefined],
    ['-3', null, undefined],
    ['30', null, '1996-01-01'],
    // an edit that leaves the age keeps the true birthday; a changed age gives 1 January
    ['36', stored, '1990-06-15'],
    ['37', stored, '1989-01-01'],
    ['0', stored, undefined],
    ['30', { dateOfBirth: null }, '1996-01-01'],
  ])('age %j (editing %j) sends %j', (age, editing, sent) => {
    expect(birthDateToSend(age, editing, now)).toBe(sent)
  })

  it('an edit saved unchanged sends the stored birth date and the list shows the same age', () => {
    const form = patientFormOf(stored, now)
    expect(form.age).toBe('36')
    const body = patientBody(form, { documentUrls: [], imageUrls: [] }, stored, now)
    expect(body.dateOfBirth).toBe('1990-06-15')
    expect(ageOf(body.dateOfBirth as string, now)).toBe(36)
  })
})

describe('patientFormError', () => {
  it.each([
    ['+12025550100', '34', null],
    ['+12025550100', '0', null],
    ['', '34', 'Phone is required'],
    ['  ', '34', 'Phone is required'],
    ['+12025550100', '', 'Age must be a whole number from 0 to 150'],
    ['+12025550100', '-3', 'Age must be a whole number from 0 to 150'],
    ['+12025550100', '2.5', 'Age must be a whole number from 0 to 150'],
    ['+12025550100', '151', 'Age must be a whole number from 0 to 150'],
  ])('phone %j, age %j: %s', (phone, age, error) => {
    expect(patientFormError({ phone, age })).toBe(error)
  })
})

describe('patientBody', () => {
  const files = { documentUrls: ['k1.pdf'], imageUrls: ['https://cdn.example.com/x.png'] }
  it('leaves an empty blood type out of a new patient and sends null to clear it on an edit', () => {
    const form = { ...patientFormOf(stored, now), bloodType: '' }
    expect(patientBody({ ...form, name: '  New  ' }, files, null, now)).not.toHaveProperty('bloodType')
    expect(patientBody({ ...form, name: '  New  ' }, files, null, now).name).toBe('New')
    expect(patientBody(form, files, stored, now)).toMatchObject({ bloodType: null, ...files })
    expect(patientBody({ ...form, bloodType: 'O+' }, files, stored, now).bloodType).toBe('O+')
  })

  it('sends back the stored files, an image without a url by its name', () => {
    const form = patientFormOf(
      {
        ...stored,
        documents: [{ url: 'https://h.test/api/v1/uploads/a.pdf' }],
        images: [{ url: '', name: 'https://h.test/x.png' }, { url: 'https://h.test/y.png', name: 'y.png' }],
      },
      now,
    )
    expect(form.documentUrls).toEqual(['https://h.test/api/v1/uploads/a.pdf'])
    expect(form.imageUrls).toEqual(['https://h.test/x.png', 'https://h.test/y.png'])
  })
})

describe('files', () => {
  it.each([
    ['https://h.test/api/v1/uploads/abc.pdf', 'abc.pdf', true],
    ['https://h.test/files/Scan%20One.PDF?x=1', 'Scan One.PDF', true],
    ['https://h.test/x.png', 'x.png', false],
    ['https://h.test/report.pdf.png', 'report.pdf.png', false],
    ['', 'File', false],
  ])('%s is named %j (pdf %j)', (url, name, pdf) => {
    expect(fileNameOf(url)).toBe(name)
    expect(isPdfLink(url)).toBe(pdf)
  })

  it.each([
    ['http://127.0.0.1:8080/api/v1/uploads/a.pdf', 'http://127.0.0.1:8080/api/v1/uploads/a.pdf'],
    ['HTTPS://files.example.com/b.pdf', 'https://files.example.com/b.pdf'],
    ['blob:http://localhost:3000/1234-5678', 'blob:http://localhost:3000/1234-5678'],
    ['blob:https://evil.test/1234', null],
    ['javascript:alert(1)//x.pdf', null],
    ['data:application/pdf;base64,AAAA', null],
    ['/etc/passwd.pdf', null],
    ['file:///etc/passwd.pdf', null],
    ['  ', null],
    [42, null],
  ])('the viewer shows %j as %j', (url, shown) => {
    expect(viewableLink(url, 'http://localhost:3000')).toBe(shown)
  })
})

describe('invoices', () => {
  it.each([
    [[{ description: 'A', amount: 100 }, { description: 'B', amount: '50.50' }], true, 7.5, 150.5, 11.29, 161.79],
    [[{ description: 'A', amount: 100 }, { description: 'B', amount: '50.50' }], false, 7.5, 150.5, 0, 150.5],
    [[{ description: 'A', amount: 'x' }, { description: 'B', amount: '' }], true, 10, 0, 0, 0],
    [[{ description: 'A', amount: 19.99 }], true, 0, 19.99, 0, 19.99],
  ])('lines %j, tax %j at %j', (lines, applyTax, rate, subtotal, tax, total) => {
    const t = formTotals(lines, applyTax, rate)
    expect(t.subtotal).toBeCloseTo(subtotal, 10)
    expect(t.tax).toBe(tax)
    expect(t.total).toBeCloseTo(total, 10)
  })

  it.each([
    ['USD', '$', '$1,234.50'],
    ['EUR', '$', '€1,234.50'],
    ['CHF', '$', 'CHF 1,234.50'],
    ['', 'Rs', 'Rs1,234.50'],
    [null, '£', '£1,234.50'],
  ])('an invoice in %j (business %j) shows %s', (currency, business, text) => {
    expect(invoiceMoney({ currency }, business, 1234.5)).toBe(text)
  })

  const invoice: MedicalInvoice = {
    id: 'i1',
    patientId: 'p1',
    lineItems: [{ description: 'Visit', amount: 40 }],
    notes: 'n',
    status: 'Partially Paid',
    taxRate: 0,
    subtotal: 40,
    taxAmount: 0,
    total: 40,
    installmentsEnabled: true,
    createdAt: '2026-12-01T10:00:00.000Z',
  }
  const loaded: Installment[] = [
    { id: 'a', installmentNumber: 1, amount: 20, dueDate: '2027-01-01T00:00:00.000Z', status: 'Paid' },
    { id: 'b', installmentNumber: 2, amount: 20, dueDate: '2027-02-01', status: 'Pending' },
  ]

  it('opens a new invoice with the business rate and an edit with its own rate and loaded plan', () => {
    expect(invoiceFormOf(null, 8, undefined)).toMatchObject({ applyTax: true, taxRate: 8, installmentRows: [], installmentCount: 2 })
    expect(invoiceFormOf(null, 0, undefined).applyTax).toBe(false)
    const edit = invoiceFormOf({ ...invoice, taxRate: 5 }, 8, loaded)
    expect(edit).toMatchObject({ applyTax: true, taxRate: 5, installmentsEnabled: true, installmentCount: 2 })
    expect(edit.installmentRows).toEqual([
      { amount: 20, dueDate: '2027-01-01' },
      { amount: 20, dueDate: '2027-02-01' },
    ])
    expect(invoiceFormOf(invoice, 8, undefined)).toMatchObject({ applyTax: false, taxRate: 8, installmentCount: 2, installmentRows: [] })
    expect(invoiceFormOf(invoice, 8, [])).toMatchObject({ installmentCount: 0, installmentRows: [] })
  })

  it('posts a plan only when it differs from the loaded one', () => {
    const rows = invoiceFormOf(invoice, 0, loaded).installmentRows
    expect(planChanged(rows, loaded)).toBe(false)
    expect(planChanged([{ ...rows[0] }, { ...rows[1], amount: '20' as unknown as number }], loaded)).toBe(false)
    expect(planChanged([rows[0], { ...rows[1], amount: 25 }], loaded)).toBe(true)
    expect(planChanged([rows[0], { ...rows[1], dueDate: '2027-03-01' }], loaded)).toBe(true)
    expect(planChanged([rows[0]], loaded)).toBe(true)
    expect(planChanged(rows, undefined)).toBe(true)
    expect(planChanged([], undefined)).toBe(false)
  })

  it('refuses a form without a described line, with an undated instalment or with due dates backwards', () => {
    const form: InvoiceForm = { ...invoiceFormOf(null, 0, undefined), lineItems: [{ description: '  ', amount: 5 }] }
    expect(invoiceBody(form, 'p1')).toEqual({ ok: false, error: 'Add at least one line item with a description.' })
    const dated = { ...form, lineItems: [{ description: ' Visit ', amount: '12.5' }, { description: '', amount: 3 }] }
    const planned = { ...dated, installmentsEnabled: true, installmentRows: [{ amount: 6, dueDate: '2027-01-01' }, { amount: 6.5, dueDate: '' }] }
    expect(invoiceBody(planned, 'p1')).toEqual({ ok: false, error: 'Please set a due date for all installments.' })
    const backwards = { ...planned, installmentRows: [{ amount: 6, dueDate: '2027-02-01' }, { amount: 6.5, dueDate: '2027-01-31' }] }
    expect(invoiceBody(backwards, 'p1')).toEqual({ ok: false, error: 'Installment 2 is due before installment 1' })
    const sameDay = { ...planned, installmentRows: [{ amount: 6, dueDate: '2027-02-01' }, { amount: 6.5, dueDate: '2027-02-01' }] }
    expect(invoiceBody(sameDay, 'p1').ok).toBe(true)
    const ok = invoiceBody({ ...dated, applyTax: false, taxRate: 9 }, 'p1')
    expect(ok).toMatchObject({ ok: true, body: { patientId: 'p1', lineItems: [{ description: 'Visit', amount: 12.5 }], taxRate: 0, status: 'Draft' } })
  })
})
