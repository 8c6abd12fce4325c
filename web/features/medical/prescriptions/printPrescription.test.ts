import { afterEach, describe, expect, it, vi } from 'vitest'
import {
  clinicNameOf,
  prescriptionHtml,
  prescriptionPrintOptions,
  printPrescription,
  type PrescriptionPrintData,
  type PrescriptionPrintOptions,
} from './printPrescription'

const now = new Date(2026, 11, 16, 10, 0)
const data: PrescriptionPrintData = {
  diagnosis: '<img src=x onerror=alert(1)>Asthma',
  medications: [
    { name: 'Paracetamol', dosage: '500mg', frequency: 'Twice daily', duration: '5 days', instructions: 'After meals' },
    { name: '', dosage: '5ml' },
    { name: 'Ibuprofen <b>forte</b>' },
  ],
  notes: '</p><script>steal()</script>\nsecond line',
  prescribedDate: '2026-03-09',
  nextVisitDate: '2026-03-23',
  patientName: 'Amina Qureshi',
  patientPhone: '+12025550141',
  patientDob: '1988-04-12',
  patientGender: 'Female',
}
const business: PrescriptionPrintOptions = {
  businessPhone: '+12025550100',
  businessEmail: 'desk@clinic.test',
  businessAddress: '1 Main Street',
  businessLogoUrl: 'https://cdn.example.com/logo.png',
}

const doc = (html: string) => new DOMParser().parseFromString(html, 'text/html')
const print = (d: Partial<PrescriptionPrintData> = {}, o: PrescriptionPrintOptions = business, clinic = 'Demo Clinic') =>
  doc(prescriptionHtml({ ...data, ...d }, clinic, o, now))
const textOf = (page: Document) => page.body.textContent ?? ''

afterEach(() => {
  vi.restoreAllMocks()
  vi.useRealTimers()
})

describe('the printed prescription', () => {
  it('prints markup in the diagnosis, a drug name and the notes as text', () => {
    const page = print()
    expect(page.querySelectorAll('script, b, img:not(.logo)')).toHaveLength(0)
    const text = textOf(page)
    expect(text).toContain('<img src=x onerror=alert(1)>Asthma')
    expect(text).toContain('2. Ibuprofen <b>forte</b>')
    expect(text).toContain('</p><script>steal()</script>')
  })

  it('numbers only the named medications, with dashes for what is missing', () => {
    const rows = [...print().querySelectorAll('tbody tr')].map((tr) => [...tr.querySelectorAll('td')].map((td) => td.textContent))
    expect(rows).toEqual([
      ['1. Paracetamol', '500mg', 'Twice daily', '5 days', 'After meals'],
      ['2. Ibuprofen <b>forte</b>', '—', '—', '—', ''],
    ])
    const none = print({ medications: [{ name: '' }, { name: '', dosage: '1 tab' }] })
    expect(none.querySelector('table')).toBeNull()
    expect(textOf(none)).toContain('No medications listed.')
  })

  it.each([
    ['every flag left unset', {}, ['+12025550100 · desk@clinic.test · 1 Main Street'], true],
    ['the default template', { showBusinessAddress: false }, ['+12025550100 · desk@clinic.test'], true],
    ['no phone, no patient phone', { showBusinessPhone: false, showBusinessAddress: false, showCustomerPhone: false }, ['desk@clinic.test'], false],
    ['nothing to show', { showBusinessPhone: false, showBusinessEmail: false, showBusinessAddress: false }, [], true],
  ] as const)('contact line with %s', (_, flags, contact, patientPhone) => {
    const page = print({}, { ...business, ...flags })
    expect([...page.querySelectorAll('.contact')].map((e) => e.textContent)).toEqual(contact)
    expect(textOf(page).includes('+12025550141')).toBe(patientPhone)
  })

  it('shows the logo unless showLogo is off, and the ℞ sign then or without a safe logo', () => {
    const withLogo = print()
    expect(withLogo.querySelector('img.logo')?.getAttribute('src')).toBe('https://cdn.example.com/logo.png')
    expect(withLogo.querySelector('.rx')).toBeNull()
    for (const options of [{ ...business, showLogo: false }, { ...business, businessLogoUrl: 'javascript:alert(1)' }, { ...business, businessLogoUrl: null }]) {
      const page = print({}, options)
      expect(page.querySelector('img')).toBeNull()
      expect(page.querySelector('.rx')?.textContent).toBe('℞')
    }
  })

  it.each([
    ['a birth date and a gender', { patientDob: '1988-04-12', patientGender: 'Female' }, '38 yrs / Female'],
    ['a birth date only', { patientDob: '1988-04-12', patientGender: null }, '38 yrs'],
    ['a gender only', { patientDob: null, patientGender: 'Male' }, 'Male'],
    ['neither', { patientDob: null, patientGender: '' }, null],
  ])('age and gender with %s', (_, patient, shown) => {
    const page = print(patient)
    const group = [...page.querySelectorAll('.info')].find((g) => g.querySelector('.label')?.textContent === 'Age / Gender')
    expect(group?.querySelector('.value')?.textContent ?? null).toBe(shown)
  })

  it('names the prescribing doctor only when known', () => {
    const labels = (page: Document) => [...page.querySelectorAll('.info .label')].map((l) => l.textContent)
    expect(labels(print())).toEqual(['Patient', 'Age / Gender', 'Date'])
    const page = print({ doctorName: 'Sara Malik', doctorSpecialization: 'Pulmonology' })
    expect(labels(page)).toEqual(['Patient', 'Age / Gender', 'Date', 'Prescribing Doctor'])
    expect(textOf(page)).toContain('Sara MalikPulmonology')
  })

  it('uses the colour when it is one, the long dates, the footers and the title', () => {
    const page = print()
    expect(page.title).toBe('Prescription — Amina Qureshi')
    const style = page.querySelector('style')!.textContent!
    expect(style).toContain('border-bottom:3px solid #2563eb')
    expect(style).toContain('@page{margin:12mm}')
    const text = textOf(page)
    expect(text).toContain('March 9, 2026')
    expect(text).toContain('Next Visit: March 23, 2026')
    expect(text).toContain('Generated on December 16, 2026')
    expect(text).toContain("Doctor's Signature")
    expect(page.querySelector('.disclaimer')?.textContent).toBe('This prescription is valid as directed by the prescribing doctor.')

    for (const colour of ['red;background:url(x)', 'expression(alert(1))', '']) {
      expect(print({}, { ...business, primaryColor: colour }).querySelector('style')!.textContent).not.toContain(colour || 'undefined')
      expect(print({}, { ...business, primaryColor: colour }).querySelector('style')!.textContent).toContain('#2563eb')
    }
    const own = print({ notes: '', nextVisitDate: '' }, { ...business, primaryColor: '#0F766E', footerMessage: 'Keep out of reach of children <b>' })
    expect(own.querySelector('style')!.textContent).toContain('border-bottom:3px solid #0f766e')
    expect(own.querySelector('.disclaimer')?.textContent).toBe('Keep out of reach of children <b>')
    expect(textOf(own)).not.toContain('Notes')
    expect(textOf(own)).not.toContain('Next Visit')
  })

  it('takes its options from the template and the settings, and the clinic name with its fallback', () => {
    const options = prescriptionPrintOptions(
      {
        primaryColor: '#111111',
        showLogo: false,
        showBusinessAddress: true,
        typeOverrides: { medical: { footerMessage: 'invoice' }, prescription: { footerMessage: 'Get well soon' } },
      },
      { name: 'Demo Clinic', phone: '+1', email: 'e@x.test', address: 'Road 1', logoUrl: 'k.png' },
    )
    expect(options).toEqual({
      primaryColor: '#111111',
      footerMessage: 'Get well soon',
      showLogo: false,
      showBusinessPhone: undefined,
      showBusinessEmail: undefined,
      showBusinessAddress: true,
      showCustomerPhone: undefined,
      businessPhone: '+1',
      businessEmail: 'e@x.test',
      businessAddress: 'Road 1',
      businessLogoUrl: 'k.png',
    })
    expect(clinicNameOf({ name: 'Demo Clinic' })).toBe('Demo Clinic')
    expect(clinicNameOf({ name: '' })).toBe('Medical Clinic')
    expect(clinicNameOf(null)).toBe('Medical Clinic')
  })

  it('opens an 800 × 900 window, focuses it and prints 400 ms after writing', () => {
    vi.useFakeTimers()
    const written: string[] = []
    const target = { document: { open: vi.fn(), write: (h: string) => written.push(h), close: vi.fn() }, print: vi.fn(), focus: vi.fn() }
    const open = vi.spyOn(window, 'open').mockReturnValue(target as unknown as Window)
    printPrescription(data, 'Demo Clinic', business)
    expect(target.focus).toHaveBeenCalledTimes(1)
    expect(open.mock.calls[0][2]).toMatch(/^width=800,height=900/)
    expect(written[0]).toContain('Medical Prescription')
    vi.advanceTimersByTime(399)
    expect(target.print).not.toHaveBeenCalled()
    vi.advanceTimersByTime(1)
    expect(target.print).toHaveBeenCalledTimes(1)
  })
})
