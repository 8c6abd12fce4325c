// What both prescription pages start from: the portal of the current path, the patient's id from the
// route, and the patient's details with the name to show (the record's, else "?name=", else "Patient").
import * as React from 'react'
import { useLocation, useParams, useSearchParams } from 'react-router'
import { portalOf } from './prescriptionPortals'
import type { PatientDetails } from './prescriptionRules'

export function usePrescriptionPage() {
  const { pathname } = useLocation()
  const portal = React.useMemo(() => portalOf(pathname), [pathname])
  const { patientId = '', rxId } = useParams()
  const [query] = useSearchParams()
  const queryName = query.get('name') || 'Patient'
  const [patient, setPatient] = React.useState<PatientDetails | null>(null)

  React.useEffect(() => {
    let live = true
    setPatient(null)
    void portal
      .patient(patientId)
      .catch(() => null)
      .then((p) => live && setPatient(p))
    return () => {
      live = false
    }
  }, [portal, patientId])

  return { portal, patientId, rxId, queryName, patient, patientName: patient?.name || queryName }
}
