// The compliance fields a vendor fills, chosen by the first module code the user holds in this order; a user
// with none of the codes has no fields and is a plain "vendor".

export interface ComplianceField {
  label: string
  placeholder: string
}

export interface Compliance {
  name: string
  profile: ComplianceField[]
  listing: ComplianceField[]
}

const f = (label: string, placeholder: string): ComplianceField => ({ label, placeholder })

const table: { code: string; compliance: Compliance }[] = [
  {
    code: 'access_pharmacy',
    compliance: {
      name: 'Pharmacy',
      profile: [
        f('Drug License Number', 'e.g. DL-12345'),
        f('Pharmacy License Number', 'e.g. PL-98765'),
        f('Regulatory / NAFDAC Number', 'e.g. NAFDAC-001'),
      ],
      listing: [
        f('Batch Number', 'e.g. BT-001'),
        f('Expiry Date', 'e.g. 2026-12'),
        f('Schedule Class', 'e.g. Schedule H'),
        f('Drug / Product Code', 'e.g. DRG-12345'),
        f('Storage Condition', 'e.g. Cool & dry, 15–25°C'),
      ],
    },
  },
  {
    code: 'access_factory',
    compliance: {
      name: 'Medicine Factory',
      profile: [
        f('ISO Certification Number', 'e.g. ISO 9001:2015'),
        f('GMP Certificate Number', 'e.g. GMP-2024-001'),
        f('FDA Certificate Number', 'e.g. FDA-00123'),
      ],
      listing: [
        f('Batch Number', 'e.g. BT-001'),
        f('Batch Size', 'e.g. 500 kg'),
        f('Grade / Standard', 'e.g. USP Grade'),
        f('Expiry Date', 'e.g. 2026-12'),
        f('Composition', 'e.g. Paracetamol 500mg'),
      ],
    },
  },
  {
    code: 'access_medical',
    compliance: {
      name: 'Medical',
      profile: [f('Medical License Number', 'e.g. ML-12345'), f('Regulatory / NAFDAC Number', 'e.g. NAFDAC-001')],
      listing: [
        f('Batch Number', 'e.g. BT-001'),
        f('Expiry Date', 'e.g. 2026-12'),
        f('Schedule Class', 'e.g. Schedule H'),
        f('Drug / Product Code', 'e.g. DRG-12345'),
      ],
    },
  },
  {
    code: 'access_restaurant',
    compliance: {
      name: 'Restaurant',
      profile: [
        f('FSSAI License Number', 'e.g. 12345678901234'),
        f('Halal Certificate Number', 'e.g. JAKIM-1234'),
        f('HACCP Certificate Number', 'e.g. HACCP-2024-001'),
      ],
      listing: [
        f('Best Before', 'e.g. 2026-06'),
        f('Halal Status', 'Certified / Not certified'),
        f('Packaging Type', 'e.g. Vacuum sealed, 250g'),
        f('Ingredients Source', 'e.g. Pakistan, India'),
      ],
    },
  },
]

const none: Compliance = { name: 'vendor', profile: [], listing: [] }

export function complianceFor(codes: readonly string[] | null | undefined): Compliance {
  const held = codes ?? []
  return table.find((row) => held.includes(row.code))?.compliance ?? none
}
