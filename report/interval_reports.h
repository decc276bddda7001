// SPDX-License-Identifier: MIT
// The four interval reports written after the last working day. Each forms
// a centre, a spread value and two bounds around the centre from what the
// last day left (the queue-length maximum spans the whole run).
#pragma once

// Maximum queue length.
void Qeue_Lentgh();
// Mean delay in the queue.
void AverageDelay();
// Time-average number of customers in the queue.
void ATimeWaitingCostumerInQeue();
// Idle share of the barber.
void AvIdleTime();
